/*
 * Implements intrusive reference counting. A class derives from CefBaseRefCounted and takes its
 * counter and overrides from IMPLEMENT_REFCOUNTING, while CefRefPtr adds and drops references as
 * it is copied, assigned and destroyed. Because the count lives in the object, a new CefRefPtr can
 * be made from a raw pointer while the object is alive.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

// Reference counting with CEF's names: objects start at 0 and delete themselves on the last Release().
class CefBaseRefCounted {
public:
    virtual void AddRef() const = 0;
    virtual bool Release() const = 0;
    virtual bool HasOneRef() const = 0;
    virtual bool HasAtLeastOneRef() const = 0;

protected:
    virtual ~CefBaseRefCounted() = default;
};

class CefRefCount {
public:
    // Relaxed order is enough to add a reference; Release needs acquire and release, so that the
    // deleting thread sees what other threads wrote before they let go.
    void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last reference.
    bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
    bool HasAtLeastOneRef() const { return count_.load(std::memory_order_acquire) >= 1; }

private:
    mutable std::atomic<int> count_{0};
};

// The last line has no semicolon, which the user supplies, and leaves the access at private for
// whatever follows in the class.
#define IMPLEMENT_REFCOUNTING(ClassName)                                  \
public:                                                                   \
    void AddRef() const override { ref_count_.AddRef(); }                 \
    bool Release() const override {                                       \
        if (ref_count_.Release()) {                                       \
            delete static_cast<const ClassName*>(this);                   \
            return true;                                                  \
        }                                                                 \
        return false;                                                     \
    }                                                                     \
    bool HasOneRef() const override { return ref_count_.HasOneRef(); }   \
    bool HasAtLeastOneRef() const override { return ref_count_.HasAtLeastOneRef(); } \
                                                                          \
private:                                                                  \
    CefRefCount ref_count_

template <class T>
class CefRefPtr {
public:
    CefRefPtr() = default;
    CefRefPtr(std::nullptr_t) {}
    CefRefPtr(T* p) : ptr_(p) {
        if (ptr_) ptr_->AddRef();
    }
    CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.ptr_) {}
    template <class U>
    CefRefPtr(const CefRefPtr<U>& other) : CefRefPtr(other.get()) {}
    // Takes over the other pointer's reference, so the count does not change.
    CefRefPtr(CefRefPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    ~CefRefPtr() {
        if (ptr_) ptr_->Release();
    }

    CefRefPtr& operator=(T* p) {
        // The new reference comes first: assigning the same object at a count of 1 would otherwise
        // delete it before it is kept.
        if (p) p->AddRef();
        T* old = ptr_;
        ptr_ = p;
        if (old) old->Release();
        return *this;
    }
    CefRefPtr& operator=(const CefRefPtr& other) { return *this = other.ptr_; }
    CefRefPtr& operator=(CefRefPtr&& other) noexcept {
        // Without this test a self-move would clear the pointer and release its object.
        if (this != &other) {
            T* old = ptr_;
            ptr_ = other.ptr_;
            other.ptr_ = nullptr;
            if (old) old->Release();
        }
        return *this;
    }
    // The cast selects the T* overload; a plain nullptr would call this operator again without
    // end.
    CefRefPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // Hands out the raw pointer without adding a reference, so the result is valid only while some
    // reference remains.
    operator T*() const { return ptr_; }

private:
    T* ptr_ = nullptr;
};
