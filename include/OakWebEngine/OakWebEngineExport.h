#pragma once

/**
 * @file OakWebEngineExport.h
 * @brief The export macro of the library's public classes.
 */

/**
 * @def OAKWEBENGINE_EXPORT
 * @brief Marks a class as part of libOakWebEngine's public interface.
 *
 * The library is built with hidden symbols; while it is built (OAKWEBENGINE_LIBRARY defined) the macro
 * gives the marked classes default visibility. In a host it expands to nothing.
 */
#if defined(OAKWEBENGINE_LIBRARY)
#define OAKWEBENGINE_EXPORT __attribute__((visibility("default")))
#else
#define OAKWEBENGINE_EXPORT
#endif
