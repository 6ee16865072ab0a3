#pragma once

// Beyond CEF: how much of a script's value the bridge carries between host and page, which depends on
// the engine underneath.

namespace cefrt {

// How many arrays and objects deep a value may nest.
int ScriptValueDepthLimit();
// The longest JSON text of a call or an answer, in UTF-16 units.
long long ScriptTextSizeLimit();

}  // namespace cefrt
