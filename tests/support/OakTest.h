#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QWidget>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

namespace oaktest {

// Starts the engine once per test process with default settings.
bool StartEngine();

// Spins the Qt event loop until pred() holds or the time runs out.
bool WaitUntil(const std::function<bool()>& pred, int timeout_ms = 15000);
void Spin(int ms);
// Calls the page's main frame and waits for its answer, which comes after the reports of what the page
// and the engine did before. False when no answer came in time.
bool RoundTrip(OakWebEngine::CWebEnginePage* page, int timeout_ms = 15000);

// Absolute file:// URL of a file under tests/data.
QString DataUrl(const QString& relative);
QString DataPath(const QString& relative);

// A line's text without the "[file(line)]" that ends every line.
std::string LogBody(const std::string& text);

struct LogLine {
    int level;
    std::string module;
    std::string text;
};

// Collects every line the log sink receives while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<LogLine> Lines() const;
    // Lines whose text equals `text` exactly.
    int Count(const std::string& text) const;
    bool Has(int level, const std::string& module, const std::string& text) const;
    // Lines whose text, without its trailing "[file(line)]", equals `body`.
    std::vector<LogLine> WithBody(const std::string& body) const;
    bool HasBody(int level, const std::string& module, const std::string& body) const;
    // Lines whose text contains `fragment`.
    std::vector<LogLine> Matching(const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

// A loopback HTTP/1.1 server on the GUI thread; routes answer whole responses, or streams.
class HttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray content_type = "text/html; charset=utf-8";
        QByteArray body;
        std::map<QByteArray, QByteArray> headers;
        int delay_ms = 0;  // the answer waits this long (a slow server)
    };
    // One piece of a streamed body, and what follows it.
    struct Piece {
        enum End { More, Close, Reset };
        QByteArray bytes;
        End end = More;
    };
    // A response whose body a function hands out a piece at a time, as a slow, stalling or failing server
    // does. Only the status line, Content-Type, Content-Length (when `length` is set) and `headers` go out.
    struct Stream {
        int status = 200;
        QByteArray content_type = "application/octet-stream";
        qint64 length = -1;  // the length it announces, whatever it sends
        std::map<QByteArray, QByteArray> headers;
        int interval_ms = 10;  // between pieces; the first goes out with the head
        // The next piece, given the body's bytes handed out so far and those still in the socket's
        // buffer (the client is slow to read); empty bytes with More send nothing this time.
        std::function<Piece(qint64 sent, qint64 unsent)> next;
    };
    HttpServer();
    void Route(const QByteArray& path, const Response& response);
    // A route whose response depends on the request's head (request line and headers).
    void Route(const QByteArray& path, std::function<Response(const QByteArray& head)> answer);
    // A route answered by a stream, made for each request from its head.
    void RouteStream(const QByteArray& path, std::function<Stream(const QByteArray& head)> answer);
    // Serves the HTML file tests/data/`name` at "/`name`".
    void RouteDataFile(const QString& name);
    quint16 Port() const { return server_.serverPort(); }
    QString Url(const QString& path) const;
    int Hits(const QByteArray& path) const;
    // The head of the last request for `path`; empty when none came.
    QByteArray LastHead(const QByteArray& path) const;
    // The value of header `name` in the last request for `path`; empty when it was not sent.
    QByteArray LastHeader(const QByteArray& path, const QByteArray& name) const;

private:
    void onConnection();
    QTcpServer server_;
    std::map<QByteArray, std::function<Response(const QByteArray& head)>> routes_;
    std::map<QByteArray, std::function<Stream(const QByteArray& head)>> streams_;
    std::map<QByteArray, QByteArray> heads_;
    std::map<QByteArray, int> hits_;
};

// A shown top-level window holding one page of the given size.
class PageWindow {
public:
    explicit PageWindow(int width = 800, int height = 600);
    ~PageWindow();
    OakWebEngine::CWebEnginePage* page() const { return page_; }
    QWidget* window() const { return window_; }
    // Loads and waits for the main frame's load end; false on time-out.
    bool LoadAndWait(const QString& url, int timeout_ms = 20000);
    void DestroyPage();

private:
    QWidget* window_;
    OakWebEngine::CWebEnginePage* page_;
};

// The widget that takes the page's input, once Qt WebEngine has made it: a click on it is a real user
// activation for Chromium. Null before.
QWidget* InputWidget(OakWebEngine::CWebEnginePage* page);

// Every process below `root`, found through the parent ids in /proc.
std::set<int> Descendants(int root);

// True when the process runs as root (Chromium's sandbox is then off).
bool IsRoot();

// True when Qt's windows are on an X server, where xdotool can drive them.
bool OnX11();

// Starts an Xvfb of its own with the given screen ("3840x2160x24") and points DISPLAY at it; its pid.
// A server that names no display is tried again, a few times; then -1, with the reason on stderr and
// DISPLAY unset, never left at the display this process was started on. Call before the QApplication
// exists; the caller ends it.
pid_t StartXvfb(const char* screen);

}  // namespace oaktest
