#pragma once

#include "cefrt/log_line.h"

// Every line: "[function]" + message + "[file(line)]", as the log sink expects, with the message made
// fit for one line (page text may be in it).
#define OAK_LOG_MODULE(level, module, function, message, ...) \
    CEFRT_LOG_MODULE(level, module, function, message, ##__VA_ARGS__)

#define OAK_LOG(level, function, message, ...) OAK_LOG_MODULE(level, "OakWebEngine", function, message, ##__VA_ARGS__)
