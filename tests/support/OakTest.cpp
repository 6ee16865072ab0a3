#include "OakTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <OakBase/VrexFormatLog.h>

namespace oaktest {

bool StartEngine() {
    static const bool started = OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium);
    return started;
}

bool WaitUntil(const std::function<bool()>& pred, int timeout_ms) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void Spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

bool RoundTrip(OakWebEngine::CWebEnginePage* page, int timeout_ms) {
    auto answered = std::make_shared<bool>(false);
    page->RunJavaScript("String", {"round trip"}, [answered](const QVariant&) { *answered = true; });
    return WaitUntil([&] { return *answered; }, timeout_ms);
}

QString DataPath(const QString& relative) {
    return QDir(QStringLiteral(OAK_TEST_DATA_DIR)).absoluteFilePath(relative);
}

QString DataUrl(const QString& relative) {
    return QUrl::fromLocalFile(DataPath(relative)).toString();
}

bool IsRoot() {
    return geteuid() == 0;
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

namespace {

// Xvfb writes the number and its newline apart, and dies when the newline finds the pipe closed: the
// whole line is read before the pipe closes. Empty when the server wrote none.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        if (c == '\n') return line;
        line += c;
    }
}

bool IsDisplayNumber(const std::string& text) {
    return !text.empty() && text.size() < 8 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One Xvfb on the first display it finds free, which it names through -displayfd; -1 when it named none.
pid_t StartOneXvfb(const char* screen, std::string& number) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    number = ReadLine(fds[0]);
    close(fds[0]);
    if (IsDisplayNumber(number)) return pid;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

pid_t StartXvfb(const char* screen) {
    // The display this process was started on is not the screen the test asked for.
    unsetenv("DISPLAY");
    const int attempts = 5;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::string number;
        const pid_t pid = StartOneXvfb(screen, number);
        if (pid > 0) {
            setenv("DISPLAY", (":" + number).c_str(), 1);
            return pid;
        }
        std::fprintf(stderr, "Xvfb with screen %s named no display (attempt %d of %d).\n", screen, attempt, attempts);
    }
    std::fprintf(stderr, "No Xvfb of this test's own started; the test does not run on any other display.\n");
    return -1;
}

LogCapture::LogCapture() {
    Oak::Base::SetLogListener([this](int level, const std::string& module, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({level, module, line});
    });
}

LogCapture::~LogCapture() {
    Oak::Base::SetLogListener(nullptr);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

int LogCapture::Count(const std::string& text) const {
    int count = 0;
    for (const LogLine& line : Lines())
        if (line.text == text) ++count;
    return count;
}

bool LogCapture::Has(int level, const std::string& module, const std::string& text) const {
    for (const LogLine& line : Lines())
        if (line.level == level && line.module == module && line.text == text) return true;
    return false;
}

std::vector<LogLine> LogCapture::Matching(const std::string& fragment) const {
    std::vector<LogLine> found;
    for (const LogLine& line : Lines())
        if (line.text.find(fragment) != std::string::npos) found.push_back(line);
    return found;
}

std::string LogBody(const std::string& text) {
    const size_t open = text.rfind('[');
    if (open == std::string::npos || text.size() < 2 || text.compare(text.size() - 2, 2, ")]") != 0) return text;
    return text.substr(0, open);
}

std::vector<LogLine> LogCapture::WithBody(const std::string& body) const {
    std::vector<LogLine> found;
    for (const LogLine& line : Lines())
        if (LogBody(line.text) == body) found.push_back(line);
    return found;
}

bool LogCapture::HasBody(int level, const std::string& module, const std::string& body) const {
    for (const LogLine& line : WithBody(body))
        if (line.level == level && line.module == module) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

HttpServer::HttpServer() {
    connect(&server_, &QTcpServer::newConnection, this, &HttpServer::onConnection);
    server_.listen(QHostAddress::LocalHost, 0);
}

void HttpServer::Route(const QByteArray& path, const Response& response) {
    routes_[path] = [response](const QByteArray&) { return response; };
}

void HttpServer::RouteDataFile(const QString& name) {
    QFile file(DataPath(name));
    file.open(QIODevice::ReadOnly);
    Response response;
    response.body = file.readAll();
    Route("/" + name.toUtf8(), response);
}

void HttpServer::Route(const QByteArray& path, std::function<Response(const QByteArray& head)> answer) {
    routes_[path] = std::move(answer);
}

void HttpServer::RouteStream(const QByteArray& path, std::function<Stream(const QByteArray& head)> answer) {
    streams_[path] = std::move(answer);
}

namespace {

// Resets the connection once its bytes are out: the client sees it fail, not end.
void ResetWhenWritten(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() > 0) return;
        const linger reset{1, 0};
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket->abort();
    });
}

void SendStream(QTcpSocket* socket, const HttpServer::Stream& stream) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(stream.status) + " X\r\nContent-Type: " + stream.content_type + "\r\n";
    if (stream.length >= 0) head += "Content-Length: " + QByteArray::number(stream.length) + "\r\n";
    for (const auto& header : stream.headers) head += header.first + ": " + header.second + "\r\n";
    socket->write(head + "\r\n");
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qint64>(0);
    const auto next = stream.next;
    auto step = [socket, timer, sent, next] {
        const HttpServer::Piece piece = next(*sent, socket->bytesToWrite());
        socket->write(piece.bytes);
        *sent += piece.bytes.size();
        if (piece.end == HttpServer::Piece::More) return;
        timer->stop();
        if (piece.end == HttpServer::Piece::Close)
            socket->disconnectFromHost();
        else
            ResetWhenWritten(socket);
    };
    QObject::connect(timer, &QTimer::timeout, socket, step);
    timer->start(stream.interval_ms);
    step();
}

}  // namespace

QString HttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

int HttpServer::Hits(const QByteArray& path) const {
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

QByteArray HttpServer::LastHead(const QByteArray& path) const {
    auto it = heads_.find(path);
    return it == heads_.end() ? QByteArray() : it->second;
}

QByteArray HttpServer::LastHeader(const QByteArray& path, const QByteArray& name) const {
    for (const QByteArray& line : LastHead(path).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

void HttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray head = buffer->left(end);
            const QList<QByteArray> request = head.split(' ');
            buffer->remove(0, end + 4);
            QByteArray path = request.size() > 1 ? request[1] : QByteArray("/");
            const int query = path.indexOf('?');
            if (query >= 0) path.truncate(query);
            ++hits_[path];
            heads_[path] = head;
            auto stream = streams_.find(path);
            if (stream != streams_.end()) {
                disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
                SendStream(socket, stream->second(head));
                return;
            }
            Response response;
            auto it = routes_.find(path);
            if (it != routes_.end()) {
                response = it->second(head);
            } else {
                response.status = 404;
                response.body = "<html><body>not found</body></html>";
            }
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
            answer += "Content-Type: " + response.content_type + "\r\n";
            answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            answer += "Cache-Control: no-store\r\nConnection: close\r\n";
            for (const auto& header : response.headers) answer += header.first + ": " + header.second + "\r\n";
            answer += "\r\n";
            const QByteArray whole = answer + response.body;
            QTimer::singleShot(response.delay_ms, socket, [socket, whole] {
                socket->write(whole);
                socket->disconnectFromHost();
            });
        });
    }
}

PageWindow::PageWindow(int width, int height) : window_(new QWidget), page_(nullptr) {
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    page_ = new OakWebEngine::CWebEnginePage(window_);
    layout->addWidget(page_);
    window_->resize(width, height);
    window_->show();
    WaitUntil([this] { return window_->isVisible() && page_->width() == window_->width(); }, 2000);
}

PageWindow::~PageWindow() {
    delete window_;
}

bool PageWindow::LoadAndWait(const QString& url, int timeout_ms) {
    bool ended = false;
    auto connection = QObject::connect(page_, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&ended] { ended = true; });
    const bool ok = page_->Load(url) && WaitUntil([&ended] { return ended; }, timeout_ms);
    QObject::disconnect(connection);
    return ok;
}

void PageWindow::DestroyPage() {
    delete page_;
    page_ = nullptr;
}

QWidget* InputWidget(OakWebEngine::CWebEnginePage* page) {
    QWidget* found = nullptr;
    for (QWidget* widget : page->findChildren<QWidget*>())
        if (widget->isVisible() && widget->size() == page->size()) found = widget;
    return found;
}

std::set<int> Descendants(int root) {
    std::map<int, int> parent;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok) continue;
        QFile status("/proc/" + entry + "/status");
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("PPid:")) parent[pid] = line.mid(5).trimmed().toInt();
    }
    std::set<int> found;
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& entry : parent)
            if ((entry.second == root || found.count(entry.second)) && found.insert(entry.first).second) grew = true;
    }
    return found;
}

}  // namespace oaktest
