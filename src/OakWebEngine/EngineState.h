#pragma once

namespace OakWebEngine {

// Set by COakWebEngine::UninitImp once the engine has run; the engine cannot start again after it.
void MarkEngineShutDown();
bool EngineShutDown();

}  // namespace OakWebEngine
