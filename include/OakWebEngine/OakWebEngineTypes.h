#pragma once

namespace OakWebEngine {

enum EngineType {
    EngineTypeChromium = 0,
};

// 1 to 4 are Chromium's log severities; 0 switches the engine's own log off.
enum ConsoleMessageLevel : int {
    ConsoleLevelDisable = 0,
    ConsoleLevelVerbose = 1,
    ConsoleLevelInfo = 2,
    ConsoleLevelWarning = 3,
    ConsoleLevelError = 4,
};

enum PageCommandType : int {
    PageCommandCanGoForward = 0,
    PageCommandCanGoBack = 1,
    PageCommandGoForward = 2,
    PageCommandGoBack = 3,
};

// Why a page's renderer process ended; the values are CEF's termination statuses.
enum RenderProcessTerminationStatus : int {
    RenderProcessAbnormalTermination = 0,  // it exited, or the engine could not learn why it ended
    RenderProcessKilled = 1,               // a signal such as SIGKILL ended it
    RenderProcessCrashed = 2,              // a fault such as SIGSEGV ended it
    RenderProcessLaunchFailed = 4,         // no renderer could be started for the page
};

struct StructMouseEventData {
    int mouse_type;
    int x_pos;
    int y_pos;
};
typedef StructMouseEventData MouseEventData;

}  // namespace OakWebEngine
