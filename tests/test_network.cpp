// The host's say over a page's network: requests before they start, the headers every request carries.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include "OakTest.h"

using OakWebEngine::COakWebEngine;
using OakWebEngine::CResourceRequest;
using OakWebEngine::CWebEnginePage;

namespace {

const char kUserAgent[] = "OakTestHost/1.0";
const char kAcceptLanguage[] = "de-CH,de;q=0.9";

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
        COakWebEngine::Instance()->SetUserAgent(kUserAgent);
        COakWebEngine::Instance()->SetAcceptLanguage(kAcceptLanguage);
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
        page()->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
            calls_.push_back(name + ":" + params.join(","));
            return 0;
        });
    }
    void TearDown() override {
        COakWebEngine::Instance()->RegisterBeforeResourceLoad(nullptr);
        window_.reset();
    }
    CWebEnginePage* page() { return window_->page(); }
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

}  // namespace

TEST_F(Network, EveryRequestCarriesTheUserAgentAndAcceptLanguageTheHostSet) {
    oaktest::HttpServer server;
    server.Route("/", Html("<script>executeCefFunction('ua', navigator.userAgent)</script>"));
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(server.LastHeader("/", "User-Agent").toStdString(), kUserAgent);
    EXPECT_EQ(server.LastHeader("/", "Accept-Language").toStdString(), kAcceptLanguage);
    EXPECT_TRUE(Called(QStringLiteral("ua:") + kUserAgent));
}

TEST_F(Network, ThePagesRequestFunctionBlocksRedirectsAndAddsHeadersBeforeTheServerSees) {
    oaktest::HttpServer server;
    server.Route("/", Html("<img src='/blocked.png' onerror=\"executeCefFunction('img', 'error')\">"
                           "<script src='/old.js'></script>"
                           "<script>fetch('/api').then(r => r.text()).then(t => executeCefFunction('api', t))</script>"));
    server.Route("/new.js", Script("executeCefFunction('script', 'new')"));
    server.Route("/old.js", Script("executeCefFunction('script', 'old')"));
    server.Route("/api", [](const QByteArray& head) {
        return oaktest::HttpServer::Response{200, "text/plain", head.contains("\r\nX-Oak-Client: test 1") ? "told" : "untold", {}};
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
    EXPECT_TRUE(Called("img:error"));
    EXPECT_TRUE(Called("script:new"));
    EXPECT_TRUE(Called("api:told"));
    EXPECT_EQ(server.Hits("/blocked.png"), 0);
    EXPECT_EQ(server.Hits("/old.js"), 0);
    EXPECT_EQ(server.LastHeader("/", "X-Oak-Client").toStdString(), "test 1");
    // The redirected script's request is asked about again, under its new URL.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/new.js"), asked.end());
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
    ASSERT_TRUE(page()->Load(server.Url("/")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return error != 0; }));
    EXPECT_EQ(error, -20);
    EXPECT_EQ(failed_url, server.Url("/").toStdString());
    EXPECT_EQ(server.Hits("/"), 0);
}

TEST_F(Network, TheEnginesFunctionSeesEachRequestsFactsOnTheGuiThreadBeforeThePages) {
    oaktest::HttpServer server;
    const QString frame_url = QStringLiteral("http://localhost:%1/frame").arg(server.Port());
    server.Route("/", Html("<img src='/pic.png'><iframe src='" + frame_url.toUtf8() + "'></iframe>"
                           "<script>fetch('/api', {method: 'POST', body: 'x'})</script>"));
    server.Route("/frame", Html("<p>frame</p>"));
    server.Route("/api", {200, "text/plain", "ok", {}});
    std::map<QString, Seen> seen;
    std::vector<QString> order;
    COakWebEngine::Instance()->RegisterBeforeResourceLoad([&](CResourceRequest& request) {
        const QString path = QUrl(request.GetURL()).path();
        seen[path] = {request.GetURL(), request.GetMethod(), request.GetResourceType(), request.GetFrameOrigin(),
                      request.GetFirstPartyURL(), request.IsFirstParty(),
                      QThread::currentThread() == QCoreApplication::instance()->thread()};
        order.push_back("engine" + path);
    });
    page()->RegisterBeforeResourceLoad([&](CResourceRequest& request) { order.push_back("page" + QUrl(request.GetURL()).path()); });
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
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
        ASSERT_TRUE(seen.count(c.path)) << c.path;
        const Seen& s = seen[c.path];
        EXPECT_EQ(s.method.toStdString(), c.method) << c.path;
        EXPECT_EQ(s.type, c.type) << c.path;
        EXPECT_EQ(s.frame_origin.toStdString(), c.frame_origin.toStdString()) << c.path;
        EXPECT_EQ(s.first_party_url.toStdString(), server.Url("/").toStdString()) << c.path;
        EXPECT_EQ(s.first_party, c.first_party) << c.path;
        EXPECT_TRUE(s.on_gui_thread) << c.path;
        const auto engine_at = std::find(order.begin(), order.end(), "engine" + QString(c.path));
        const auto page_at = std::find(order.begin(), order.end(), "page" + QString(c.path));
        EXPECT_TRUE(engine_at < page_at && page_at != order.end()) << c.path;
    }
}

TEST_F(Network, RedirectsAndHeadersThatCannotBeSentAreRefused) {
    oaktest::HttpServer server;
    server.Route("/", Html("<p>page</p>"));
    std::vector<bool> answers;
    page()->RegisterBeforeResourceLoad([&](CResourceRequest& request) {
        if (request.GetResourceType() != OakWebEngine::ResourceMainFrame) return;
        answers = {request.Redirect("relative/path"), request.Redirect("http://exa mple.com/"),
                   request.SetHeader("Bad Name", "v"), request.SetHeader("", "v"), request.SetHeader("X-Ok", "a\r\nInjected: 1"),
                   request.SetHeader("X-Ok", QString("a") + QChar(0))};
    });
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    EXPECT_EQ(answers, std::vector<bool>(6, false));
    EXPECT_EQ(server.Hits("/"), 1);
    EXPECT_TRUE(server.LastHeader("/", "Injected").isEmpty());
    EXPECT_TRUE(server.LastHeader("/", "X-Ok").isEmpty());
}
