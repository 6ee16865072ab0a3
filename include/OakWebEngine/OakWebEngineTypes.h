#pragma once

/**
 * @file OakWebEngineTypes.h
 * @brief The enums and the mouse record that the engine and the page use.
 *
 * Included by both OakWebEngine.h and WebEnginePage.h; a host does not need to include it itself.
 */

/**
 * @namespace OakWebEngine
 * @brief Everything a host uses: the engine (COakWebEngine), the page widget (CWebEnginePage),
 * the download handles and their enums and records.
 */
namespace OakWebEngine {

/**
 * @brief The kind of engine that COakWebEngine::Init() starts.
 *
 * There is one kind; Init() accepts the argument and takes no decision from it.
 */
enum EngineType {
    EngineTypeChromium = 0,  ///< Chromium, as provided by Qt WebEngine. The only value.
};

/**
 * @brief Severity of a console message, and threshold of Chromium's own log.
 *
 * Values 1 to 4 are Chromium's log severities. CWebEnginePage::SignalConsoleMessage() carries one of
 * 2 to 4 (see there for how the page's console calls map); COakWebEngine::EnableFrameworkLogPrint()
 * takes any of them as the lowest severity that Chromium writes, where 0 switches that log off.
 */
enum ConsoleMessageLevel : int {
    ConsoleLevelDisable = 0,  ///< Never carried by a signal; as a log threshold, Chromium's own log is off.
    ConsoleLevelVerbose = 1,  ///< Verbose. Never carried by a signal: console.debug() arrives as ConsoleLevelInfo.
    ConsoleLevelInfo = 2,     ///< console.log(), console.info() and console.debug().
    ConsoleLevelWarning = 3,  ///< console.warn().
    ConsoleLevelError = 4,    ///< console.error() and uncaught exceptions.
};

/**
 * @brief The commands of CWebEnginePage::DoCommand(): two history questions and two history steps.
 *
 * There is no stop command; reloading has its own call, CWebEnginePage::Reload().
 */
enum PageCommandType : int {
    PageCommandCanGoForward = 0,  ///< Asks whether the history has a forward entry; changes nothing.
    PageCommandCanGoBack = 1,     ///< Asks whether the history has a back entry; changes nothing.
    PageCommandGoForward = 2,     ///< Goes one entry forward, if there is one.
    PageCommandGoBack = 3,        ///< Goes one entry back, if there is one.
};

/**
 * @brief What a mouse signal of CWebEnginePage says about the pointer.
 *
 * Carried by CWebEnginePage::SignalMouseDownEvent() and the other mouse signals, under the name
 * MouseEventData. Coordinates are in the page widget's own logical pixels (Qt's device-independent
 * pixels), with the origin at the page's top left corner, the same units as QWidget::mapFromGlobal()
 * gives; they can be negative or lie beyond the page's size when the pointer has left it.
 *
 * Not registered as a Qt meta-type: a receiver on the GUI thread needs nothing, a host that queues
 * the signals to another thread calls qRegisterMetaType<OakWebEngine::MouseEventData>() itself.
 */
struct StructMouseEventData {
    int mouse_type;  ///< Kind of pointer device; always 0 (the mouse).
    int x_pos;       ///< Pointer x in the page's logical pixels, from its left edge.
    int y_pos;       ///< Pointer y in the page's logical pixels, from its top edge.
};

/// The name under which the page's mouse signals carry a StructMouseEventData.
typedef StructMouseEventData MouseEventData;

}  // namespace OakWebEngine
