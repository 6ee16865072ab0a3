#pragma once

#if defined(OAKWEBENGINE_LIBRARY)
#define OAKWEBENGINE_EXPORT __attribute__((visibility("default")))
#else
#define OAKWEBENGINE_EXPORT
#endif
