// An HTTP/1.1 server on 127.0.0.1 for the benchmarks. Each connection gets a thread of its own, so
// Chromium's parallel and speculative connections never wait on each other, and nothing of it runs on
// the GUI thread that the benchmark times.
#pragma once

#include <QString>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Turns a function from path to response into a server on a port the kernel picks. The constructor
// listens and starts the Accept thread, which hands each client to an Answer thread; that one
// reads a request, calls the handler and sends head and body. Several Answer threads can be inside
// the handler at once, so it must bear concurrent calls. mutex_ guards the lists of clients and
// connection threads, through which the destructor unblocks and joins them.
class LoopbackServer {
public:
    struct Response {
        int status = 200;
        std::string content_type = "application/octet-stream";
        std::string extra_headers;  // whole lines, each ending in "\r\n"
        // Starts as an empty string, not null, since Answer dereferences it. Being shared, one
        // string can serve many responses without a copy.
        std::shared_ptr<const std::string> body = std::make_shared<const std::string>();
    };
    // Answers the path of a GET request ("/chart.html"); called on the connection's thread.
    using Handler = std::function<Response(const std::string& path)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 64);
        socklen_t length = sizeof(address);
        // The address was bound with port 0, so the kernel chose one; it is read back here for
        // Url.
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~LoopbackServer() {
        // Makes the blocked accept fail, which ends Accept. Once that thread is joined no client
        // can be added, so the lists below are complete.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int client : clients_)
                if (client >= 0) shutdown(client, SHUT_RDWR);  // idle preconnections would wait forever
            connections.swap(connections_);
        }
        // Joined outside the lock: Answer takes mutex_ on its way out, so joining while holding it
        // would deadlock.
        for (std::thread& connection : connections) connection.join();
    }

    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

    // Serves the files under `root`, never cached by the browser, so every run fetches them again.
    static Handler Files(const std::string& root) {
        return [root](const std::string& path) {
            Response response;
            // Drops a query: "/a.js?v=2" opens "/a.js"; without a '?' the whole path stays.
            const std::string name = path.substr(0, path.find('?'));
            std::ifstream file(root + name, std::ios::binary);
            if (name.find("..") != std::string::npos || !file) {
                response.status = 404;
                return response;
            }
            std::ostringstream content;
            content << file.rdbuf();
            response.body = std::make_shared<const std::string>(content.str());
            response.content_type = ContentType(name);
            response.extra_headers = "Cache-Control: no-store\r\n";
            return response;
        };
    }

private:
    static std::string ContentType(const std::string& name) {
        const std::string extension = name.substr(name.find_last_of('.') + 1);
        if (extension == "html") return "text/html; charset=utf-8";
        if (extension == "js" || extension == "mjs") return "text/javascript";
        if (extension == "json" || extension == "map") return "application/json";
        if (extension == "pdf") return "application/pdf";
        if (extension == "css") return "text/css";
        return "application/octet-stream";
    }

    void Accept() {
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            std::lock_guard<std::mutex> lock(mutex_);
            // Listed before its thread starts, so Answer finds the entry when it marks the client
            // closed.
            clients_.push_back(client);
            connections_.emplace_back([this, client] { Answer(client); });
        }
    }

    // One request per connection; the response closes it.
    void Answer(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, size_t(got));
        }
        // "GET /chart.html HTTP/1.1" gives start 4 and end 15, hence "/chart.html". With no space
        // at all, npos + 1 wraps to 0 and end is npos, so nothing is sent.
        const size_t start = request.find(' ') + 1, end = request.find(' ', start);
        if (request.compare(0, 4, "GET ") == 0 && end != std::string::npos) {
            const Response response = handler_(request.substr(start, end - start));
            const std::string head = "HTTP/1.1 " + std::to_string(response.status) +
                                     (response.status == 200 ? " OK" : " Not Found") +
                                     "\r\nContent-Type: " + response.content_type +
                                     "\r\nContent-Length: " + std::to_string(response.body->size()) + "\r\n" +
                                     response.extra_headers + "Connection: close\r\n\r\n";
            Send(client, head.data(), head.size());
            Send(client, response.body->data(), response.body->size());
        }
        shutdown(client, SHUT_WR);
        // Marking and closing happen under one lock, so the destructor can't shut down a number
        // the system has since given to another descriptor.
        std::lock_guard<std::mutex> lock(mutex_);
        for (int& open : clients_)
            if (open == client) open = -1;
        close(client);
    }

    static void Send(int socket, const char* data, size_t size) {
        while (size > 0) {
            // send may take only part of the data, so the loop moves on by what went out.
            // MSG_NOSIGNAL turns a peer's early hang-up into an error return instead of a SIGPIPE,
            // which by default ends the process.
            const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
            if (sent <= 0) return;
            data += sent;
            size -= size_t(sent);
        }
    }

    Handler handler_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> clients_;  // -1 once closed
    std::vector<std::thread> connections_;
};
