#pragma once

/**
 * @file DownloadInterface.h
 * @brief The handles through which a host decides on a download and follows it.
 *
 * Both reach the host through the functions registered with CWebEnginePage::RegisterBeforeDownload()
 * and CWebEnginePage::RegisterDownloadUpdated(), on the engine's UI thread.
 */

#include <cstdint>
#include <memory>

#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

class CCallBackBeforeDownload;
class CCallBackDownloadUpdated;

/**
 * @class CCallBackBeforeDownloadInterface DownloadInterface.h <OakWebEngine/DownloadInterface.h>
 * @brief The host's handle on one download decision; copies share one decision.
 *
 * The engine makes one for each download and passes it, in a std::shared_ptr, to the function that
 * CWebEnginePage::RegisterBeforeDownload() registered. The host reads the download's facts and calls
 * StartDownload() with a path, at once or later: a host that keeps a copy of the shared pointer can
 * decide after its function has returned, for example once the user has chosen a file, from any
 * thread. When the last copy is released without StartDownload(), the download is cancelled and what
 * it had received is deleted.
 *
 * Copies may be made, used and released on any thread. A handle constructed from an empty pointer
 * answers -1 and empty strings and ignores StartDownload(); the engine never hands out such a handle.
 */
class OAKWEBENGINE_EXPORT CCallBackBeforeDownloadInterface {
public:
    /**
     * @brief Wraps the engine's decision object; made by the engine, not by hosts.
     * @param impl the decision; an empty pointer gives a handle that answers defaults.
     */
    explicit CCallBackBeforeDownloadInterface(std::shared_ptr<CCallBackBeforeDownload> impl);

    /**
     * @brief Makes a handle that shares the other's decision.
     * @param other the handle to share with.
     */
    CCallBackBeforeDownloadInterface(const CCallBackBeforeDownloadInterface& other);

    /**
     * @brief Shares the other handle's decision, releasing this one's share.
     * @param other the handle to share with.
     * @return this handle.
     */
    CCallBackBeforeDownloadInterface& operator=(const CCallBackBeforeDownloadInterface& other);

    /**
     * @brief Releases this handle's share; the last release without StartDownload() cancels the
     * download.
     */
    ~CCallBackBeforeDownloadInterface();

    /**
     * @brief The download's id, unique in the process, the same in every progress report.
     * @return the id; -1 for a handle without a decision.
     */
    int GetID();

    /**
     * @brief The URL the download comes from.
     * @return the URL; empty for a handle without a decision.
     */
    QString GetURL();

    /**
     * @brief The file name the server or the page suggests, such as "report.pdf".
     *
     * It comes from the page or the server (the link's download attribute, the Content-Disposition
     * header, the URL): treat it as hostile, and never join it to a directory without checking that
     * the result stays inside. The engine has already made it a bare name: slashes, backslashes and
     * characters drawn as one (such as U+2215 and U+FF0F), control and format characters become '_',
     * and leading dots and trailing dots and spaces are dropped. A name longer than a file name may be
     * (255 bytes) is shortened, keeping its extension.
     * @return the name; empty for a handle without a decision.
     */
    QString GetSuggestedName();

    /**
     * @brief Saves the download to `path`; the first call decides, later calls are ignored.
     *
     * Returns at once, from any thread. The engine goes on receiving the file in its private directory
     * and puts it at `path` once every byte the server declared has arrived, whole or not at all: a
     * download that fails (see CWebEnginePage::RegisterDownloadUpdated()), or a file that does not fit
     * on the disk, leaves nothing at `path`, and a file already there is replaced only by the complete
     * file. Missing parent directories are created. No dialog is shown. This decision holds for the
     * whole download: when a broken connection is resumed, the host is not asked again. Progress
     * reports follow.
     * @param path the file's path, absolute or relative to the current working directory; an empty
     *     path saves under the suggested name in the system's temporary directory, never over a file
     *     there: the first free one of "name.ext", "name (1).ext", "name (2).ext", ... is taken.
     */
    void StartDownload(const QString& path);

private:
    std::shared_ptr<CCallBackBeforeDownload> impl_;
};

/**
 * @class CCallBackDownloadUpdatedInterface DownloadInterface.h <OakWebEngine/DownloadInterface.h>
 * @brief The host's handle on one progress report of a download.
 *
 * The engine makes a new one for every report and passes it, in a std::shared_ptr, to the function that
 * CWebEnginePage::RegisterDownloadUpdated() registered, on the engine's UI thread. Its figures are those
 * of the moment of the report, consistent with each other; a kept handle does not change. Two reports
 * of one download share GetID(). Pause(), Resume() and Cancel() act on the download itself, from any
 * thread, as long as it runs. Copies may be made, used and released on any thread.
 *
 * A handle constructed from an empty pointer answers -1, 0, false and empty strings and ignores the
 * commands; the engine never hands out such a handle.
 */
class OAKWEBENGINE_EXPORT CCallBackDownloadUpdatedInterface {
public:
    /**
     * @brief Wraps the engine's report object; made by the engine, not by hosts.
     * @param impl the report; an empty pointer gives a handle that answers defaults.
     */
    explicit CCallBackDownloadUpdatedInterface(std::shared_ptr<CCallBackDownloadUpdated> impl);

    /**
     * @brief Makes a handle that shares the other's report.
     * @param other the handle to share with.
     */
    CCallBackDownloadUpdatedInterface(const CCallBackDownloadUpdatedInterface& other);

    /**
     * @brief Shares the other handle's report, releasing this one's share.
     * @param other the handle to share with.
     * @return this handle.
     */
    CCallBackDownloadUpdatedInterface& operator=(const CCallBackDownloadUpdatedInterface& other);

    /**
     * @brief Releases this handle's share of the report; the download goes on.
     */
    ~CCallBackDownloadUpdatedInterface();

    /**
     * @brief The download's id, as CCallBackBeforeDownloadInterface::GetID() gave it.
     * @return the id; -1 for a handle without a report.
     */
    int GetID();

    /**
     * @brief The URL the download comes from.
     * @return the URL; empty for a handle without a report.
     */
    QString GetURL();

    /**
     * @brief Where the file is saved: the path given to StartDownload(), made absolute, or the one the
     * engine chose for an empty path.
     *
     * The file is there once IsComplete() is true; until then the data lies in the engine's private
     * directory. For a path the engine chose, the last report names the file as saved: when another
     * file took the name meanwhile, the next free number.
     * @return the absolute path; empty for a handle without a report.
     */
    QString GetFullPath();

    /**
     * @brief How much of the file has arrived.
     * @return 0 to 100; -1 while the total size is unknown and for a handle without a report.
     */
    int GetPercentComplete();

    /**
     * @brief The current transfer rate, averaged over about the last second.
     * @return bytes per second; 0 while paused, after the end and in the first report; -1 for a handle
     *     without a report.
     */
    int64_t GetCurrentSpeed();

    /**
     * @brief The bytes received so far.
     * @return the count of bytes; -1 for a handle without a report.
     */
    int64_t GetReceivedBytes();

    /**
     * @brief The size of the whole file.
     * @return the size in bytes; 0 or -1 while the server has not said it (GetPercentComplete() is then
     *     -1); -1 for a handle without a report.
     */
    int64_t GetTotalBytes();

    /**
     * @brief When the page asked for the download.
     * @return seconds since 1970-01-01 00:00 UTC (time_t); 0 for a handle without a report.
     */
    int64_t GetStartTime();

    /**
     * @brief Whether the file is complete and at GetFullPath(); true in the last report only.
     *
     * Complete means every byte the server declared (Content-Length) has arrived: a connection that
     * ends early is a failure, even where Chromium would call it a complete file.
     * @return true once the file is in place; false before, and after a cancel or a failure.
     */
    bool IsComplete();

    /**
     * @brief Whether the download goes on; false in the last report, complete or not.
     * @return true while the download runs or is paused.
     */
    bool IsInProgress();

    /**
     * @brief Holds the download back; a report with speed 0 follows. Asynchronous; ignored when the
     * download does not run.
     */
    void Pause();

    /**
     * @brief Resumes a paused download; a report follows. Asynchronous; ignored when it is not paused.
     */
    void Resume();

    /**
     * @brief Cancels the download and deletes what it had received; a last report follows, with
     * IsInProgress() and IsComplete() false. Asynchronous; ignored when the download has ended.
     */
    void Cancel();

private:
    std::shared_ptr<CCallBackDownloadUpdated> impl_;
};

}  // namespace OakWebEngine
