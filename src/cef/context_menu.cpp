/*
 * Keeps the labels and their original positions in two lists of equal length, changed together
 * under one mutex, so that after a handler's removals Remaining still tells which entries of the
 * original menu are left.
 */
#include "context_menu.h"

namespace cefrt {

MenuModelImpl::MenuModelImpl(const QList<QString>& labels) : labels_(labels) {
    // Three labels start as 0, 1, 2; after RemoveAt(1) Remaining returns 0, 2.
    for (int i = 0; i < labels.size(); ++i) original_index_.append(i);
}

size_t MenuModelImpl::GetCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(labels_.size());
}

bool MenuModelImpl::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    labels_.clear();
    original_index_.clear();
    return true;
}

CefString MenuModelImpl::GetLabelAt(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    return index < static_cast<size_t>(labels_.size()) ? ToCef(labels_[int(index)]) : CefString();
}

bool MenuModelImpl::RemoveAt(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= static_cast<size_t>(labels_.size())) return false;
    labels_.removeAt(int(index));
    original_index_.removeAt(int(index));
    return true;
}

QList<int> MenuModelImpl::Remaining() {
    std::lock_guard<std::mutex> lock(mutex_);
    return original_index_;
}

}  // namespace cefrt
