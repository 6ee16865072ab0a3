// The host's say over a page's network: requests before they start, the headers every request carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "OakTest.h"

using OakWebEngine::COakWebEngine;
using OakWebEngine::CResourceRequest;
using OakWebEngine::CWebEnginePage;

namespace {

// Loads real pages from loopback servers and checks both ends of each exchange: what the server
// received, and what the page's script reported through executeCefFunction. Network sets the
// host's identity, starts the engine, opens a new page for each test and gathers the script's
// calls in calls_, which Called() waits on. Results arrive as events, so tests wait for them
// instead of reading them right after a call. Functions registered on the engine outlive the page
// and often capture a test's locals, so they are cleared by TearDown or at the end of the test
// that set them.
const char kUserAgent[] = "OakTestHost/1.0";
const char kAcceptLanguage[] = "de-CH,de;q=0.9";

// One request's facts, copied out while the engine's function runs, so that the checks can read
// them after the load.
struct Seen {
    QString url;
    QString method;
    OakWebEngine::ResourceType type;
    QString frame_origin;
    QString first_party_url;
    bool first_party;
    bool on_gui_thread;
};

class Network : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings are taken up when the engine starts, so both come before StartEngine().
        COakWebEngine::Instance()->SetUserAgent(kUserAgent);
        COakWebEngine::Instance()->SetAcceptLanguage(kAcceptLanguage);
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
        page()->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
            // A call is kept as "name:param,param", the form Called() compares:
            // executeCefFunction('img', 'error') becomes "img:error".
            calls_.push_back(name + ":" + params.join(","));
            return 0;
        });
    }
    void TearDown() override {
        // The engine keeps its function from one test to the next, and by now the locals that
        // function captured are gone; it goes before the page that could still send requests.
        COakWebEngine::Instance()->RegisterBeforeResourceLoad(nullptr);
        window_.reset();
    }
    CWebEnginePage* page() { return window_->page(); }
    // Gives false when the call has not come in time. A call from an earlier load counts too, so a
    // test that loads twice clears calls_ in between.
    bool Called(const QString& call) {
        return oaktest::WaitUntil([&] { return std::find(calls_.begin(), calls_.end(), call) != calls_.end(); });
    }

    std::unique_ptr<oaktest::PageWindow> window_;
    std::vector<QString> calls_;
};

oaktest::HttpServer::Response Html(const QByteArray& body) {
    return {200, "text/html; charset=utf-8", body, {}};
}

oaktest::HttpServer::Response Script(const QByteArray& body) {
    return {200, "text/javascript", body, {}};
}

// A loopback HTTPS server with a self-signed certificate for 127.0.0.1, made by openssl for this run.
class TlsServer : public QTcpServer {
public:
    // If openssl fails or a file cannot be opened, the constructor returns before listen() and
    // Ready() stays false. The key is written without a passphrase, so QSslKey can read it as it
    // is.
    TlsServer() {
        const QString cert = dir_.filePath("cert.pem"), key = dir_.filePath("key.pem");
        const int made = QProcess::execute(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=oak-test-server",
                        "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        QFile cert_file(cert), key_file(key);
        if (made != 0 || !cert_file.open(QIODevice::ReadOnly) || !key_file.open(QIODevice::ReadOnly)) return;
        certificate_ = QSslCertificate(cert_file.readAll());
        key_ = QSslKey(key_file.readAll(), QSsl::Rsa);
        // Port 0 lets the system pick a free port, which Url() then reads back.
        listen(QHostAddress::LocalHost, 0);
    }
    // Listening is not enough: a certificate or key that could not be parsed is null, and every
    // handshake would fail for that reason instead of the one under test.
    bool Ready() const { return isListening() && !certificate_.isNull() && !key_.isNull(); }
    QString Url() const { return QStringLiteral("https://127.0.0.1:%1/").arg(serverPort()); }
    int requests = 0;  // but the favicon's, which follow a page when they come

protected:
    // Takes the raw descriptor in place of QTcpServer's plain socket, so the connection speaks TLS
    // from its first byte. The socket belongs to the server and deletes itself once disconnected.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate_);
        socket->setPrivateKey(key_);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // readyRead() announces decrypted data, so it comes after a completed handshake. A client
        // that refuses the certificate never gets here and leaves `requests` at 0.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            if (!request.contains("\r\n\r\n")) return;
            if (request.startsWith("GET /favicon.ico ")) {
                socket->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            ++requests;
            const QByteArray body = "<script>executeCefFunction('tls', 'loaded')</script>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // disconnectFromHost() sends what is still waiting to be written before it closes, so
            // the answer is not cut short.
            socket->disconnectFromHost();
        });
        // The handshake needs the certificate and the key, so it starts after both are set.
        socket->startServerEncryption();
    }

private:
    QTemporaryDir dir_;
    QSslCertificate certificate_;
    QSslKey key_;
};

}  // namespace

// The user agent is checked twice, in the request's header and in navigator.userAgent, as a site
// may read either one.
TEST_F(Network, EveryRequestCarriesTheUserAgentAndAcceptLanguageTheHostSet) {
    oaktest::HttpServer server;
    server.Route("/", Html("<script>executeCefFunction('ua', navigator.userAgent)</script>"));
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(server.LastHeader("/", "User-Agent").toStdString(), kUserAgent);
    EXPECT_EQ(server.LastHeader("/", "Accept-Language").toStdString(), kAcceptLanguage);
    EXPECT_TRUE(Called(QStringLiteral("ua:") + kUserAgent));
}

// The page has one resource for each power of the function, and each reports its outcome: a
// blocked image fires onerror, a redirected script runs the other file's code, and the fetch shows
// whether the server saw the added header.
TEST_F(Network, ThePagesRequestFunctionBlocksRedirectsAndAddsHeadersBeforeTheServerSees) {
    oaktest::HttpServer server;
    server.Route("/",
                 Html("<img src='/blocked.png' onerror=\"executeCefFunction('img', 'error')\">"
                      "<script src='/old.js'></script>"
                      "<script>fetch('/api').then(r => r.text()).then(t => executeCefFunction('api', t))</script>"));
    server.Route("/new.js", Script("executeCefFunction('script', 'new')"));
    server.Route("/old.js", Script("executeCefFunction('script', 'old')"));
    server.Route("/api", [](const QByteArray& head) {
        // The line break in front ties the match to the start of a header line, so the text inside
        // another header's value does not count.
        return oaktest::HttpServer::Response{
            200, "text/plain", head.contains("\r\nX-Oak-Client: test 1") ? "told" : "untold", {}};
    });
    std::vector<QString> asked;
    page()->RegisterBeforeResourceLoad([&](CResourceRequest& request) {
        const QString path = QUrl(request.GetURL()).path();
        asked.push_back(path);
        if (path == "/blocked.png") request.Block();
        if (path == "/old.js") {
            EXPECT_TRUE(request.Redirect(server.Url("/new.js")));
        }
        if (path == "/api" || path == "/") {
            EXPECT_TRUE(request.SetHeader("X-Oak-Client", "test 1"));
        }
    });
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    // The fetch may end after the page's load event, so the outcomes are waited for and not read
    // at once.
    EXPECT_TRUE(Called("img:error"));
    EXPECT_TRUE(Called("script:new"));
    EXPECT_TRUE(Called("api:told"));
    // No hits means the block and the redirect took effect before anything was sent, not after an
    // answer came back.
    EXPECT_EQ(server.Hits("/blocked.png"), 0);
    EXPECT_EQ(server.Hits("/old.js"), 0);
    EXPECT_EQ(server.LastHeader("/", "X-Oak-Client").toStdString(), "test 1");
    // The redirected script's request is asked about again, under its new URL.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/new.js"), asked.end());
}

// A function set on a page that has loaded, cleared, set again, or cleared from inside its own call, takes
// effect from the next request on.
TEST_F(Network, RequestFunctionsSetAndClearedOnALivePageTakeEffectFromTheNextLoad) {
    oaktest::HttpServer server;
    server.Route("/", Html("<p>page</p>"));
    // Reads the latest request for "/"; a header that was not sent gives an empty string, which is
    // how the steps without a function are told apart.
    const auto header = [&] { return server.LastHeader("/", "X-Oak-Client").toStdString(); };
    // Each use gives the header its own value, so the value that arrives names the function that
    // ran: the page's or the engine's.
    const auto tag = [](const char* value) {
        return [value](CResourceRequest& request) { request.SetHeader("X-Oak-Client", value); };
    };
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(header(), "");
    page()->RegisterBeforeResourceLoad(tag("page"));
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(header(), "page");
    page()->RegisterBeforeResourceLoad(nullptr);
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(header(), "");
    COakWebEngine::Instance()->RegisterBeforeResourceLoad(tag("engine"));
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(header(), "engine");
    COakWebEngine::Instance()->RegisterBeforeResourceLoad(nullptr);
    // The function removes itself while it is running. The header it set before that must still go
    // out, and the load after it must carry none.
    page()->RegisterBeforeResourceLoad([&](CResourceRequest& request) {
        if (QUrl(request.GetURL()).path() != "/") return;  // the last page's icon may come first
        request.SetHeader("X-Oak-Client", "once");
        page()->RegisterBeforeResourceLoad(nullptr);
    });
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(header(), "once");
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(header(), "");
}

TEST_F(Network, ABlockedNavigationFailsWithBlockedByClient) {
    oaktest::HttpServer server;
    server.Route("/", Html("<p>never</p>"));
    COakWebEngine::Instance()->RegisterBeforeResourceLoad([](CResourceRequest& request) {
        if (request.GetResourceType() == OakWebEngine::ResourceMainFrame) request.Block();
    });
    int error = 0;
    std::string failed_url;
    QObject::connect(page(), &CWebEnginePage::SignalLoadError, [&](int code, std::string, std::string url) {
        error = code;
        failed_url = url;
    });
    // Load() returns true because the navigation was started; that it was blocked arrives later,
    // through SignalLoadError.
    ASSERT_TRUE(page()->Load(server.Url("/")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return error != 0; }));
    // Chromium's network error for a request blocked by the client.
    EXPECT_EQ(error, -20);
    EXPECT_EQ(failed_url, server.Url("/").toStdString());
    EXPECT_EQ(server.Hits("/"), 0);
}

TEST_F(Network, TheEnginesFunctionSeesEachRequestsFactsOnTheGuiThreadBeforeThePages) {
    oaktest::HttpServer server;
    // The frame comes from the same server and port under the name localhost, while the page uses
    // 127.0.0.1. The differing host alone makes the frame third-party.
    const QString frame_url = QStringLiteral("http://localhost:%1/frame").arg(server.Port());
    server.Route("/", Html("<img src='/pic.png'><iframe src='" + frame_url.toUtf8() +
                           "'></iframe>"
                           "<script>fetch('/api', {method: 'POST', body: 'x'})</script>"));
    server.Route("/frame", Html("<p>frame</p>"));
    server.Route("/api", {200, "text/plain", "ok", {}});
    std::map<QString, Seen> seen;
    std::vector<QString> order;
    COakWebEngine::Instance()->RegisterBeforeResourceLoad([&](CResourceRequest& request) {
        const QString path = QUrl(request.GetURL()).path();
        // A later request for the same path replaces the earlier entry. Paths outside the table
        // below, such as an icon's, may be recorded as well and are not checked.
        seen[path] = {request.GetURL(),
                      request.GetMethod(),
                      request.GetResourceType(),
                      request.GetFrameOrigin(),
                      request.GetFirstPartyURL(),
                      request.IsFirstParty(),
                      QThread::currentThread() == QCoreApplication::instance()->thread()};
        order.push_back("engine" + path);
    });
    page()->RegisterBeforeResourceLoad(
        [&](CResourceRequest& request) { order.push_back("page" + QUrl(request.GetURL()).path()); });
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    // The checks need all four requests, and the frame and the POST may still be on their way when
    // the page has loaded.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return server.Hits("/api") == 1 && server.Hits("/frame") == 1; }));

    const QString origin = QStringLiteral("http://127.0.0.1:%1/").arg(server.Port());
    const struct {
        const char* path;
        const char* method;
        OakWebEngine::ResourceType type;
        QString frame_origin;
        bool first_party;
    } cases[] = {
        {"/", "GET", OakWebEngine::ResourceMainFrame, QString(), true},
        {"/pic.png", "GET", OakWebEngine::ResourceImage, origin, true},
        {"/frame", "GET", OakWebEngine::ResourceSubFrame, origin, false},
        {"/api", "POST", OakWebEngine::ResourceXhr, origin, true},
    };
    for (const auto& c : cases) {
        // The lookup with [] below would add an empty entry for a missing path, so its presence is
        // settled first.
        ASSERT_TRUE(seen.count(c.path)) << c.path;
        const Seen& s = seen[c.path];
        EXPECT_EQ(s.method.toStdString(), c.method) << c.path;
        EXPECT_EQ(s.type, c.type) << c.path;
        EXPECT_EQ(s.frame_origin.toStdString(), c.frame_origin.toStdString()) << c.path;
        // The first-party URL is the top page's for every row, the frame from the other host
        // included.
        EXPECT_EQ(s.first_party_url.toStdString(), server.Url("/").toStdString()) << c.path;
        EXPECT_EQ(s.first_party, c.first_party) << c.path;
        EXPECT_TRUE(s.on_gui_thread) << c.path;
        const auto engine_at = std::find(order.begin(), order.end(), "engine" + QString(c.path));
        const auto page_at = std::find(order.begin(), order.end(), "page" + QString(c.path));
        // A path the engine's function never saw gives engine_at == end(), which is not below
        // page_at; one the page's function never saw is caught by the second half.
        EXPECT_TRUE(engine_at < page_at && page_at != order.end()) << c.path;
    }
}

TEST_F(Network, RedirectsAndHeadersThatCannotBeSentAreRefused) {
    oaktest::HttpServer server;
    server.Route("/", Html("<p>page</p>"));
    std::vector<bool> answers;
    page()->RegisterBeforeResourceLoad([&](CResourceRequest& request) {
        // Without this a later request, such as the icon's, would overwrite the answers.
        if (request.GetResourceType() != OakWebEngine::ResourceMainFrame) return;
        // A URL without a scheme, a host with a space, a name with a space, an empty name, a value
        // with a line break and a value with a null character; the first value would add a header
        // line of its own if it were sent as given.
        answers = {request.Redirect("relative/path"),
                   request.Redirect("http://exa mple.com/"),
                   request.SetHeader("Bad Name", "v"),
                   request.SetHeader("", "v"),
                   request.SetHeader("X-Ok", "a\r\nInjected: 1"),
                   request.SetHeader("X-Ok", QString("a") + QChar(0))};
    });
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(answers, std::vector<bool>(6, false));
    // The refusals leave the request as it was: it still reaches its own URL once, without any of
    // the headers.
    EXPECT_EQ(server.Hits("/"), 1);
    EXPECT_TRUE(server.LastHeader("/", "Injected").isEmpty());
    EXPECT_TRUE(server.LastHeader("/", "X-Ok").isEmpty());
}

TEST_F(Network, ASelfSignedCertificateIsRefusedWithoutAHostFunctionAndWhenItSaysNo) {
    TlsServer server;
    ASSERT_TRUE(server.Ready());
    int error = 0;
    QObject::connect(page(), &CWebEnginePage::SignalLoadError,
                     [&](int code, std::string, std::string) { error = code; });
    oaktest::LogCapture log;
    ASSERT_TRUE(page()->Load(server.Url()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return error != 0; }));
    EXPECT_EQ(error, -202);
    EXPECT_FALSE(log.Matching("refused, no host function.url:" + server.Url().toStdString()).empty());

    int asked = 0;
    // The comma counts the question first and then answers no.
    COakWebEngine::Instance()->RegisterCertificateError(
        [&](const QString&, int, const QString&) { return ++asked, false; });
    // The first load's error would end the next wait at once, so it is cleared before the second
    // load.
    error = 0;
    ASSERT_TRUE(page()->Load(server.Url() + "again"));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return error != 0; }));
    EXPECT_EQ(error, -202);
    EXPECT_EQ(asked, 1);
    // Holds for both loads: the refusal falls in the TLS handshake, so the server never receives
    // an HTTP request.
    EXPECT_EQ(server.requests, 0);
    // The function captures the local `asked` and TearDown does not clear it, so the test does so
    // itself before it returns.
    COakWebEngine::Instance()->RegisterCertificateError(nullptr);
}

TEST_F(Network, TheHostFunctionSeesTheErrorOffTheGuiThreadAndItsYesLoadsThePage) {
    TlsServer server;
    ASSERT_TRUE(server.Ready());
    QString url, subject;
    int code = 0;
    // Starts as true, so the check at the end passes only if the function ran and found itself on
    // another thread.
    bool on_gui_thread = true;
    COakWebEngine::Instance()->RegisterCertificateError([&](const QString& u, int c, const QString& s) {
        url = u, code = c, subject = s;
        on_gui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return true;
    });
    ASSERT_TRUE(page()->Load(server.Url()));
    // The page's script can call only after the yes let the document load, so by then the function
    // has filled in the locals it shares with this thread.
    EXPECT_TRUE(Called("tls:loaded"));
    EXPECT_EQ(url.toStdString(), server.Url().toStdString());
    EXPECT_EQ(code, -202);
    // The subject comes from the CN that TlsServer gave openssl.
    EXPECT_EQ(subject.toStdString(), "oak-test-server");
    EXPECT_FALSE(on_gui_thread);
    EXPECT_EQ(server.requests, 1);
    COakWebEngine::Instance()->RegisterCertificateError(nullptr);
}

namespace {

// Answers 401 with a Basic challenge unless the request carries user "oak", password "s3cret".
oaktest::HttpServer::Response Protected(const QByteArray& head) {
    if (head.contains("\r\nAuthorization: Basic b2FrOnMzY3JldA=="))
        return Html("<script>executeCefFunction('auth', 'in')</script>");
    // A browser shows the body of a 401 once no more credentials are offered, so this script is
    // how a test learns that the challenge ended in a refusal.
    oaktest::HttpServer::Response refused = Html("<script>executeCefFunction('auth', 'refused')</script>");
    refused.status = 401;
    refused.headers["WWW-Authenticate"] = "Basic realm=\"oak realm\"";
    return refused;
}

}  // namespace

TEST_F(Network, WithoutAHostFunctionAChallengeEndsAtOnceWithTheServersRefusal) {
    oaktest::HttpServer server;
    server.Route("/private", Protected);
    ASSERT_TRUE(page()->Load(server.Url("/private")));
    EXPECT_TRUE(Called("auth:refused"));
    // One hit and no Authorization header: the page did not try again with made-up or empty
    // credentials.
    EXPECT_EQ(server.Hits("/private"), 1);
    EXPECT_TRUE(server.LastHeader("/private", "Authorization").isEmpty());
}

using AuthRequest = std::shared_ptr<OakWebEngine::CCallBackAuthenticationRequestInterface>;

// The page waits for the answer inside Qt's signal, in a nested event loop: the host answers from an event
// or another thread, never from code further down the stack.
TEST_F(Network, TheHostAnswersAChallengeLaterFromAnotherThreadWhileTheGuiRuns) {
    oaktest::HttpServer server;
    server.Route("/private", Protected);
    AuthRequest asked;
    bool on_gui_thread = false;
    std::thread answer;
    page()->RegisterAuthenticationRequest([&](AuthRequest request) {
        // Keeps the request beyond the function's return, so its facts and a late Cancel() can be
        // checked after the page has loaded.
        asked = request;
        on_gui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // The GUI thread keeps running its events while the page waits; the answer comes from a thread.
        QTimer::singleShot(
            0, [&, request] { answer = std::thread([request] { EXPECT_TRUE(request->Continue("oak", "s3cret")); }); });
    });
    ASSERT_TRUE(page()->Load(server.Url("/private")));
    EXPECT_TRUE(Called("auth:in"));
    // The thread must be joined before its std::thread is destroyed, which would otherwise end the
    // process.
    answer.join();
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(on_gui_thread);
    EXPECT_EQ(asked->GetURL().toStdString(), server.Url("/private").toStdString());
    EXPECT_EQ(asked->GetHost().toStdString(), "127.0.0.1");
    EXPECT_EQ(asked->GetPort(), server.Port());
    EXPECT_EQ(asked->GetRealm().toStdString(), "oak realm");
    EXPECT_FALSE(asked->IsProxy());
    // The first answer counts: once Continue() was accepted, a later Cancel() is turned down.
    EXPECT_FALSE(asked->Cancel());
    EXPECT_EQ(server.LastHeader("/private", "Authorization").toStdString(), "Basic b2FrOnMzY3JldA==");
}

// The first question gets wrong credentials and the server challenges again. The second is
// cancelled in one round and simply let go in the other: with the last reference dropped, the
// challenge ends as if cancelled.
TEST_F(Network, RefusedCredentialsAskAgainAndACancelOrAReleaseShowsTheRefusal) {
    oaktest::HttpServer server;
    server.Route("/private", Protected);
    for (const bool release : {false, true}) {
        // The first round leaves "auth:refused" behind, which would satisfy the second round's
        // wait before its page had loaded.
        calls_.clear();
        int asked = 0;
        page()->RegisterAuthenticationRequest([&](AuthRequest request) {
            if (++asked == 1)
                request->Continue("oak", "wrong");
            else if (!release)
                request->Cancel();
        });
        // The server counts over both rounds, so each round looks at the difference: one request
        // without credentials and one with the wrong ones make 2.
        const int hits = server.Hits("/private");
        ASSERT_TRUE(page()->Load(server.Url("/private")));
        EXPECT_TRUE(Called("auth:refused")) << release;
        EXPECT_EQ(asked, 2) << release;
        EXPECT_EQ(server.Hits("/private") - hits, 2) << release;
        // The second question adds no request, so the last header the server saw is still the one
        // from the wrong answer.
        EXPECT_EQ(server.LastHeader("/private", "Authorization").toStdString(), "Basic b2FrOndyb25n") << release;
    }
}

TEST_F(Network, APageDestroyedWhileItWaitsForCredentialsGoesAndAnotherPageStillAuthenticates) {
    oaktest::HttpServer server;
    server.Route("/private", Protected);
    AuthRequest asked;
    bool answered_after = false;
    page()->RegisterAuthenticationRequest([&](AuthRequest request) {
        asked = request;
        // The page is closed from an event, when the function has returned and the page is
        // waiting. The answer comes one event later still, when the page is gone.
        QTimer::singleShot(0, [&] {
            window_.reset();
            QTimer::singleShot(0, [&] { answered_after = asked->Continue("oak", "s3cret"); });
        });
    });
    ASSERT_TRUE(page()->Load(server.Url("/private")));
    // Becomes true only if Continue() accepted the answer, so a request outlives its page and can
    // still be answered.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return answered_after; }));
    asked.reset();

    window_ = std::make_unique<oaktest::PageWindow>();
    // The function SetUp installed went with the first page, so the new page needs its own before
    // Called() can see anything.
    page()->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
        calls_.push_back(name + ":" + params.join(","));
        return 0;
    });
    // Answers while the function is still running, the third way next to a timer and another
    // thread.
    page()->RegisterAuthenticationRequest([](AuthRequest request) { request->Continue("oak", "s3cret"); });
    ASSERT_TRUE(page()->Load(server.Url("/private")));
    EXPECT_TRUE(Called("auth:in"));
}

namespace {

using OakWebEngine::StructCookie;

// The store's cookies, once `pred` holds for them (or the last answer when it never does).
QVector<StructCookie> CookiesOnce(const QString& url, const std::function<bool(const QVector<StructCookie>&)>& pred) {
    QVector<StructCookie> last;
    oaktest::WaitUntil([&] {
        bool answered = false;
        EXPECT_TRUE(COakWebEngine::Instance()->GetCookies(url, [&](const QVector<StructCookie>& cookies) {
            last = cookies;
            answered = true;
        }));
        oaktest::WaitUntil([&] { return answered; });
        return pred(last);
    });
    return last;
}

bool Has(const QVector<StructCookie>& cookies, const QString& name) {
    return std::any_of(cookies.begin(), cookies.end(), [&](const StructCookie& c) { return c.name == name; });
}

}  // namespace

TEST_F(Network, CookiesTheServerSetsAreReadByTheHostAndTheChangeIsTold) {
    oaktest::HttpServer server;
    oaktest::HttpServer::Response page_with_cookie = Html("<p>cookie</p>");
    // HttpOnly hides the cookie from page scripts, so what follows shows that the host can read
    // what the page cannot.
    page_with_cookie.headers["Set-Cookie"] = "server_session=abc123; Path=/; HttpOnly";
    server.Route("/", page_with_cookie);
    std::vector<std::pair<StructCookie, bool>> changes;
    COakWebEngine::Instance()->RegisterCookieChanged([&](const StructCookie& cookie, bool removed) {
        // The store may report other cookies' changes too, so the test keeps those of its own.
        if (cookie.name == "server_session") changes.emplace_back(cookie, removed);
    });
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    const QVector<StructCookie> cookies = CookiesOnce(
        server.Url("/"), [](const QVector<StructCookie>& c) { return Has(c, "server_session"); });
    ASSERT_TRUE(Has(cookies, "server_session"));
    const StructCookie cookie = *std::find_if(cookies.begin(), cookies.end(),
                                              [](const StructCookie& c) { return c.name == "server_session"; });
    EXPECT_EQ(cookie.value.toStdString(), "abc123");
    // The server named no Domain, so the cookie belongs to this exact host.
    EXPECT_EQ(cookie.domain.toStdString(), "127.0.0.1");
    EXPECT_EQ(cookie.path.toStdString(), "/");
    EXPECT_TRUE(cookie.http_only);
    EXPECT_FALSE(cookie.secure);
    // A cookie without an expiry date lasts for the session, and the host sees that as an invalid
    // date.
    EXPECT_FALSE(cookie.expires.isValid());
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !changes.empty(); }));
    EXPECT_FALSE(changes.front().second);
    EXPECT_EQ(changes.front().first.value.toStdString(), "abc123");
    // Another host's URL does not match it.
    EXPECT_FALSE(Has(CookiesOnce(QStringLiteral("http://localhost:%1/").arg(server.Port()),
                                 [](const QVector<StructCookie>&) { return true; }),
                     "server_session"));
    COakWebEngine::Instance()->RegisterCookieChanged(nullptr);
}

TEST_F(Network, ACookieTheHostSetsReachesTheServerAndThePage) {
    oaktest::HttpServer server;
    server.Route("/", Html("<script>executeCefFunction('cookie', document.cookie)</script>"));
    // Qt WebEngine opens the store with a page's first request.
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    // The first load has already reported its cookies, and the check below must see the second
    // load's report.
    calls_.clear();
    StructCookie cookie;
    cookie.name = "host_given";
    cookie.value = "v1";
    cookie.expires = QDateTime::currentDateTimeUtc().addDays(1);
    bool stored = false;
    ASSERT_TRUE(COakWebEngine::Instance()->SetCookie(server.Url("/"), cookie, [&] { stored = true; }));
    // The page is loaded again only once the store confirms the cookie; before that the request
    // could leave without it.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return stored; }));
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_TRUE(server.LastHeader("/", "Cookie").contains("host_given=v1"));
    // This is an exact match, so the script sees this cookie alone. It also shows that a cookie
    // the host sets is open to scripts unless it says otherwise.
    EXPECT_TRUE(Called("cookie:host_given=v1"));
    const QVector<StructCookie> cookies = CookiesOnce(
        server.Url("/"), [](const QVector<StructCookie>& c) { return Has(c, "host_given"); });
    const auto found = std::find_if(cookies.begin(), cookies.end(),
                                    [](const StructCookie& c) { return c.name == "host_given"; });
    ASSERT_NE(found, cookies.end());
    // Compared in whole seconds, as the current time it was made from also carries milliseconds.
    EXPECT_EQ(found->expires.toSecsSinceEpoch(), cookie.expires.toSecsSinceEpoch());
    // A text that is no URL and a cookie without a name are both refused at once, through the
    // return value.
    EXPECT_FALSE(COakWebEngine::Instance()->SetCookie("not a url", cookie));
    EXPECT_FALSE(COakWebEngine::Instance()->SetCookie(server.Url("/"), StructCookie()));
}

TEST_F(Network, CookiesAreDeletedOneBySiteAndAll) {
    oaktest::HttpServer server;
    server.Route("/", Html("<p>store</p>"));
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    // Nothing needs to listen on these ports: the cookies are put straight into the store, and the
    // two host names make them two sites.
    const QString here = QStringLiteral("http://127.0.0.1:8/"), there = QStringLiteral("http://localhost:8/");
    int stored = 0;
    for (const auto& [url, name] :
         {std::make_pair(here, "one"), std::make_pair(here, "two"), std::make_pair(there, "three")}) {
        StructCookie cookie;
        cookie.name = name;
        cookie.value = "x";
        ASSERT_TRUE(COakWebEngine::Instance()->SetCookie(url, cookie, [&] { ++stored; }));
    }
    // All three must be stored before the first deletion, or a late one could turn up after it.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return stored == 3; }));
    // Leaves out cookies of other tests and sorts the rest, so the result does not depend on the
    // store's order: after "one" is deleted it is "three,two".
    const auto names = [](const QVector<StructCookie>& cookies) {
        QStringList list;
        for (const StructCookie& c : cookies)
            if (c.name == "one" || c.name == "two" || c.name == "three") list << c.name;
        list.sort();
        return list.join(',').toStdString();
    };
    const struct {
        std::function<bool()> deletion;
        std::string left;
    } steps[] = {
        {[&] { return COakWebEngine::Instance()->DeleteCookie(here, "one"); }, "three,two"},
        {[&] { return COakWebEngine::Instance()->DeleteSiteCookies(here); }, "three"},
        {[&] { return COakWebEngine::Instance()->DeleteAllCookies(); }, ""},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(step.deletion());
        // A deletion's return value says that it was accepted, not that it is done, so the store
        // is asked until the expected names are left.
        EXPECT_EQ(names(CookiesOnce(QString(), [&](const QVector<StructCookie>& c) { return names(c) == step.left; })),
                  step.left);
    }
    // Without a host there is no site to delete from. An empty URL is refused too, and is not
    // taken to mean all sites as it is in GetCookies().
    EXPECT_FALSE(COakWebEngine::Instance()->DeleteCookie("no host", "one"));
    EXPECT_FALSE(COakWebEngine::Instance()->DeleteSiteCookies(QString()));
}
