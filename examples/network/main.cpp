// The host decides about the network: the headers every request carries, a request function that blocks,
// redirects and adds headers, the cookie store, credentials for HTTP authentication and the certificate
// errors it accepts.
//   network URL         shows URL, blocking requests to ad hosts, asking for credentials with a dialog
//   network --selftest  serves a page from a loopback server of its own: the page needs credentials, sets a
//                       cookie and loads an ad; exits 0 once the page came in with the host's credentials and
//                       header, the ad was blocked and the host read the page's cookie, 1 otherwise
#include <QApplication>
#include <QInputDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::CCallBackAuthenticationRequestInterface;
using OakWebEngine::COakWebEngine;
using OakWebEngine::CResourceRequest;
using OakWebEngine::CWebEnginePage;
using OakWebEngine::StructCookie;

namespace {

// The self-test's web server: one page behind Basic authentication (user "guest", password "guest").
class LoopbackServer {
public:
    LoopbackServer() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Answer(); });
    }
    ~LoopbackServer() { close(fd_); }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    bool saw_header = false;

private:
    void Answer() {
        const int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        QByteArray request;
        char buffer[4096];
        ssize_t got = 0;
        while (!request.contains("\r\n\r\n") && (got = read(client, buffer, sizeof(buffer))) > 0)
            request.append(buffer, int(got));
        if (request.contains("\r\nX-Host-App: network-example\r\n")) saw_header = true;
        QByteArray head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"example\"\r\n";
        QByteArray body = "<p>no entry</p>";
        if (request.contains("\r\nAuthorization: Basic Z3Vlc3Q6Z3Vlc3Q=\r\n")) {
            head = "HTTP/1.1 200 OK\r\nSet-Cookie: visit=1; Path=/\r\n";
            body = "<img src='https://ads.example/pixel.gif' onerror=\"executeCefFunction('ad', 'blocked')\">";
        }
        head += "Content-Type: text/html\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\n\r\n";
        const QByteArray response = head + body;
        (void)!write(client, response.constData(), size_t(response.size()));
        close(client);
    }

    int fd_;
    quint16 port_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool selftest = app.arguments().contains("--selftest");
    COakWebEngine* engine = COakWebEngine::Instance();
    // Before Init(): the headers every request carries.
    engine->SetUserAgent("NetworkExample/1.0");
    engine->SetAcceptLanguage("en-GB,en;q=0.8");
    if (!engine->Init()) return 1;

    // Every request of every page, on the GUI thread, before it starts: keep it quick.
    engine->RegisterBeforeResourceLoad([](CResourceRequest& request) {
        if (QUrl(request.GetURL()).host().startsWith("ads.")) request.Block();
    });

    // Invalid certificates: accept the one server this application knows, refuse the rest.
    engine->RegisterCertificateError([](const QString& url, int error_code, const QString& subject) {
        return error_code == -202 && QUrl(url).host() == "intranet.example" && subject == "intranet.example";
    });

    LoopbackServer server;
    bool ad_blocked = false;
    // The self-test ends once the page's ad was blocked and the host reads the cookie its server set.
    const auto finish_selftest = [&] {
        if (!selftest || !ad_blocked) return;
        engine->GetCookies(server.Url(), [&](const QVector<StructCookie>& cookies) {
            const bool has_cookie = std::any_of(cookies.begin(), cookies.end(), [](const StructCookie& c) {
                return c.name == "visit" && c.value == "1";
            });
            if (has_cookie) QApplication::exit(server.saw_header ? 0 : 1);
        });
    };

    // The cookie store: told of each change, on the GUI thread.
    engine->RegisterCookieChanged([&](const StructCookie& cookie, bool removed) {
        std::printf("cookie %s %s for %s\n", qPrintable(cookie.name), removed ? "removed" : "set",
                    qPrintable(cookie.domain));
        finish_selftest();
    });

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(800, 600);

        // This page's requests only, after the engine's function.
        page.RegisterBeforeResourceLoad([](CResourceRequest& request) {
            if (request.IsFirstParty()) request.SetHeader("X-Host-App", "network-example");
        });

        // Credentials, asked for on the GUI thread; the page waits until the handle is answered.
        page.RegisterAuthenticationRequest([&](std::shared_ptr<CCallBackAuthenticationRequestInterface> request) {
            if (selftest) {
                request->Continue("guest", "guest");
                return;
            }
            bool ok = false;
            const QString user = QInputDialog::getText(
                &page, "Sign in", request->GetHost() + ": " + request->GetRealm(), QLineEdit::Normal, QString(), &ok);
            const QString password = ok ? QInputDialog::getText(&page, "Sign in", "Password", QLineEdit::Password,
                                                                QString(), &ok)
                                        : QString();
            if (ok)
                request->Continue(user, password);
            else
                request->Cancel();
        });

        page.SetJavaScriptCallBack([&](const QString& name, const QStringList&) {
            if (name == "ad") ad_blocked = true;
            finish_selftest();
            return 0;
        });

        if (selftest) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "network: the page did not come in within 15 s\n");
                QApplication::exit(1);
            });
        }
        page.show();
        const QStringList args = app.arguments();
        page.Load(selftest || args.size() < 2 ? server.Url() : args.at(1));
        result = app.exec();
    }
    COakWebEngine::Instance()->UninitImp();
    return result;
}
