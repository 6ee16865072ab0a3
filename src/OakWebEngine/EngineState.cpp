#include "EngineState.h"

#include <atomic>

namespace OakWebEngine {

namespace {

std::atomic<bool> shut_down{false};

}  // namespace

void MarkEngineShutDown() {
    shut_down.store(true);
}

bool EngineShutDown() {
    return shut_down.load();
}

}  // namespace OakWebEngine
