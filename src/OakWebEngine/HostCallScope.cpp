#include "HostCallScope.h"

#include <utility>

namespace OakWebEngine {

namespace {

thread_local HostCallScope* t_open_scope = nullptr;

}  // namespace

HostCallScope::HostCallScope() : outer_(t_open_scope) {
    t_open_scope = this;
}

HostCallScope::~HostCallScope() {
    t_open_scope = outer_;
}

void HostCallScope::Run() {
    std::function<void()> call = std::move(call_);
    call_ = nullptr;
    if (call) call();
}

void HostCallScope::Hand(std::function<void()> call) {
    if (t_open_scope) t_open_scope->call_ = std::move(call);
    else call();
}

}  // namespace OakWebEngine
