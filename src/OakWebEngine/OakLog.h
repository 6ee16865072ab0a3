#pragma once

#include <OakBase/VrexFormatLog.h>

// Every line: "[function]" + message + "[file(line)]", as the log sink expects.
#define OAK_LOG_MODULE(level, module, function, message, ...)                                              \
    ::Oak::Base::details::VrexFormatLog((level), (module), "[%s]" message "[%s(%d)]", (function), ##__VA_ARGS__, \
                                        __FILE_NAME__, __LINE__)

#define OAK_LOG(level, function, message, ...) OAK_LOG_MODULE(level, "OakWebEngine", function, message, ##__VA_ARGS__)
