// A page asks for geolocation, notifications, camera and microphone: the host decides, and the page hears.
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "OakTest.h"

using OakWebEngine::CCallBackPermissionRequestInterface;
using OakWebEngine::CWebEnginePage;

namespace {

using Request = std::shared_ptr<CCallBackPermissionRequestInterface>;

// Each row is one request the tests make: name goes to the page's ask function and is the key its
// answer comes back under, while flags is the exact value GetFeatures() must give. The last row
// therefore wants both bits in a single request, not one request for each device.
const struct Feature {
    const char* name;
    int flags;
} kFeatures[] = {
    {"geolocation", OakWebEngine::PermissionGeolocation},
    {"notifications", OakWebEngine::PermissionNotifications},
    {"camera", OakWebEngine::PermissionCamera},
    {"microphone", OakWebEngine::PermissionMicrophone},
    {"camera+microphone", OakWebEngine::PermissionCamera | OakWebEngine::PermissionMicrophone},
};

class PagePermissions : public ::testing::Test {
protected:
    void SetUp() override {
        // Chromium's own stand-in camera and microphone: the machine has neither.
        OakWebEngine::COakWebEngine::Instance()->SetCommands({{"use-fake-device-for-media-stream", ""}});
        // The switch is set before this call because Chromium reads its command line as it starts.
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
        // The page reports an outcome by calling "answer" with two parameters, the feature and the
        // result, for example "camera" and "denied". Calls with another name or another number of
        // parameters are ignored.
        page()->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
            if (name == "answer" && params.size() == 2) answers_[params[0]] = params[1];
            return 0;
        });
    }
    CWebEnginePage* page() { return window_->page(); }

    // Each case in a document and an origin of its own, so no earlier answer can stand in for its own.
    void LoadFreshOrigin() {
        // The port is part of an origin. The new server is built before the assignment destroys
        // the old one, so for a moment both exist side by side.
        server_ = std::make_unique<oaktest::HttpServer>();
        QFile file(oaktest::DataPath("permissions_page.html"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        server_->Route("/", {200, "text/html", file.readAll(), {}});
        ASSERT_TRUE(window_->LoadAndWait(server_->Url("/")));
    }
    QString Answer(const QString& feature, int timeout_ms = 10000) {
        // The wait may run out, so the map is looked at again afterwards. Asking count() first
        // also keeps operator[] from adding an empty entry, and a silent page shows up as "(no
        // answer)" in the failed comparison.
        oaktest::WaitUntil([&] { return answers_.count(feature) > 0; }, timeout_ms);
        return answers_.count(feature) ? answers_[feature] : QString("(no answer)");
    }

    std::unique_ptr<oaktest::PageWindow> window_;
    std::unique_ptr<oaktest::HttpServer> server_;
    // Nothing clears this between loads, so a feature asked twice within one test would at once be
    // met with its first answer.
    std::map<QString, QString> answers_;
};

}  // namespace

TEST_F(PagePermissions, WithoutAHostHookEveryRequestIsDeniedAtOnce) {
    oaktest::LogCapture log;
    for (const Feature& feature : kFeatures) {
        LoadFreshOrigin();
        page()->RunJavaScript("ask", {feature.name});
        EXPECT_EQ(Answer(feature.name).toStdString(), "denied") << feature.name;
        // The log capture spans all rows, but the expected line carries the address of the current
        // server, which ties it to this row's request.
        EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                                "[OakWebEngine::CWebEnginePage::OnPermissionRequest]No host hook for permission requests; "
                                "denying.origin:" + server_->Url("/").toStdString()))
            << feature.name;
    }
}

TEST_F(PagePermissions, TheHostsHookSeesOriginAndFeaturesAndItsAnswerReachesThePage) {
    Request last;
    bool on_gui_thread = true;
    page()->RegisterPermissionRequest([&](Request request) {
        // Once false the flag stays false, so a single call on another thread, in whichever row,
        // fails the check after the loop.
        on_gui_thread = on_gui_thread && QThread::currentThread() == QCoreApplication::instance()->thread();
        last = request;
        request->Grant();
    });
    for (const Feature& feature : kFeatures) {
        // Letting go of the previous request makes the later check on last prove that the hook ran
        // for this row.
        last.reset();
        LoadFreshOrigin();
        page()->RunJavaScript("ask", {feature.name});
        EXPECT_EQ(Answer(feature.name).toStdString(), "granted") << feature.name;
        ASSERT_TRUE(last) << feature.name;
        EXPECT_EQ(last->GetOrigin(), server_->Url("/")) << feature.name;
        EXPECT_EQ(last->GetFeatures(), feature.flags) << feature.name;
        // The hook has already granted the request. The first answer stands, and a later one
        // returns false and changes nothing.
        EXPECT_FALSE(last->Deny()) << feature.name;
    }
    EXPECT_TRUE(on_gui_thread);
}

TEST_F(PagePermissions, TheHostMayAnswerLaterFromAnyThreadOrDropTheRequest) {
    std::vector<Request> kept;
    // Keeping the shared pointer is what leaves the request open: the hook returns without an
    // answer, and the request is not released.
    page()->RegisterPermissionRequest([&](Request request) { kept.push_back(request); });
    LoadFreshOrigin();
    page()->RunJavaScript("ask", {"notifications"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return kept.size() == 1; }));
    oaktest::Spin(500);  // an answer nobody gave would come now; only its absence shows, so look a while
    EXPECT_EQ(answers_.count("notifications"), 0u);
    bool denied = false;
    std::thread worker([&] { denied = kept[0]->Deny(); });
    // Joining first makes it sound to read denied here, which the worker wrote without a lock.
    worker.join();
    EXPECT_TRUE(denied);
    EXPECT_EQ(Answer("notifications").toStdString(), "denied");
    EXPECT_FALSE(kept[0]->Grant());

    oaktest::LogCapture log;
    // This hook lets its only argument go, so the last reference disappears unanswered and the
    // request's destructor has to deny it. Without that the page would wait for an answer until
    // the timeout.
    page()->RegisterPermissionRequest([](Request) {});
    LoadFreshOrigin();
    page()->RunJavaScript("ask", {"camera"});
    EXPECT_EQ(Answer("camera").toStdString(), "denied");
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[OakWebEngine::CCallBackPermissionRequest::~CCallBackPermissionRequest]Permission request "
                            "released unanswered; denied.origin:" + server_->Url("/").toStdString() + " features:4"));
}

TEST_F(PagePermissions, ScreenCaptureIsDeniedWithoutAskingTheHost) {
    int asked = 0;
    // The hook would grant whatever it was given, so a capture request that did reach the host
    // would show both in the count and in the page's answer.
    page()->RegisterPermissionRequest([&](Request request) {
        ++asked;
        request->Grant();
    });
    oaktest::LogCapture log;
    // The screen as the standard asks for it, and as Chromium's own desktop source.
    for (const char* feature : {"screen", "desktop"}) {
        LoadFreshOrigin();
        page()->RunJavaScript("ask", {feature});
        // Every result but "granted" passes here, "(no answer)" included. The log line checked
        // next is what shows that the request arrived and was refused.
        EXPECT_NE(Answer(feature).toStdString(), "granted") << feature;
        EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                                "[CefPermissionHandler::OnShowPermissionPrompt]Screen capture is not offered to the "
                                "client; denied.origin:" + server_->Url("/").toStdString()))
            << feature;
    }
    EXPECT_EQ(asked, 0);
}
