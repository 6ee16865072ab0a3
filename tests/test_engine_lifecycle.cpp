// The engine object in this process: singleton, setters, one start, shutdown. In one run of the binary the
// cases run in order; ctest also runs each on its own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QVariant>

#include "OakTest.h"

using OakWebEngine::COakWebEngine;

// Eight threads ask for the instance at about the same time, so a creation that is not guarded
// could hand out two objects. Each thread writes its own array slot, which needs no lock, and the
// joins make those writes visible to the comparison below.
TEST(EngineLifecycle, InstanceIsOneObjectAcrossThreads) {
    COakWebEngine* seen[8] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = COakWebEngine::Instance(); });
    for (auto& thread : threads) thread.join();
    for (COakWebEngine* engine : seen) EXPECT_EQ(engine, COakWebEngine::Instance());
    EXPECT_NE(COakWebEngine::Instance(), nullptr);
}

// The accepted range is 1024 to 65535, tried at both edges and one step outside each. This has to
// run before Init: a started engine refuses even a port in range, as a later case expects for
// 9999.
TEST(EngineLifecycle, RemoteDebugPortBoundsBeforeInit) {
    COakWebEngine* engine = COakWebEngine::Instance();
    EXPECT_FALSE(engine->SetRemoteDebugPort(1023));
    EXPECT_FALSE(engine->SetRemoteDebugPort(65536));
    EXPECT_TRUE(engine->SetRemoteDebugPort(65535));
    EXPECT_TRUE(engine->SetRemoteDebugPort(1024));
}

// Works only while no engine has started in this process, so it stands ahead of the cases that
// call Init.
TEST(EngineLifecycle, LoadBeforeInitFailsAndMayBeRetried) {
    oaktest::LogCapture log;
    oaktest::PageWindow window;
    const QString url = "data:text/html,<title>early</title>";
    const std::string failed = "[OakWebEngine::CWebEnginePage::CreateWebPage]create web browser failed.url= " + url.toStdString();
    EXPECT_FALSE(window.page()->Load(url));
    // The same page object is used again. A second failure line shows that the page did not
    // remember the first failure and skip the attempt.
    EXPECT_FALSE(window.page()->Load(url));
    const auto lines = log.WithBody(failed);
    ASSERT_EQ(lines.size(), 2u) << "the second Load tried again";
    EXPECT_EQ(lines[0].level, 5);
}

TEST(EngineLifecycle, InitStartsOnceAndFreezesSettings) {
    oaktest::LogCapture log;
    COakWebEngine* engine = COakWebEngine::Instance();
    ASSERT_TRUE(engine->Init(OakWebEngine::EngineTypeChromium));
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine", "[OakWebEngine::COakWebEngine::Init] Init succeed."));
    // A copy of the switches as Init left them. The comparison at the end shows that neither the
    // late setters nor the second Init rewrote them.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");

    EXPECT_FALSE(engine->SetRemoteDebugPort(9999));
    engine->SetCommands({{"foo", "bar"}});
    engine->SetRenderProcessLimit(2);
    engine->EnableFrameworkLogPrint(true, OakWebEngine::ConsoleLevelError);
    EXPECT_EQ(log.Matching("[OakWebEngine::COakWebEngine::EnableFrameworkLogPrint]").size(), 1u);
    EXPECT_EQ(log.Matching("[OakWebEngine::COakWebEngine::EnableFrameworkLogPrint]")[0].level, 4);

    // Drops the first Init's success line, which carries the same prefix, so the count of one
    // below belongs to the refused call alone.
    log.Clear();
    EXPECT_FALSE(engine->Init(OakWebEngine::EngineTypeChromium));
    EXPECT_EQ(log.Matching("[OakWebEngine::COakWebEngine::Init]").size(), 1u);
    EXPECT_EQ(log.Matching("[OakWebEngine::COakWebEngine::Init]")[0].level, 4);
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
}

// Refused calls of the page after shutdown, each with one level-4 line.
void ExpectPageCallsRefused(OakWebEngine::CWebEnginePage* page, const oaktest::LogCapture& log) {
    auto refusals = [&log](const std::string& function) {
        int lines = 0;
        for (const oaktest::LogLine& line : log.Matching("[OakWebEngine::CWebEnginePage::" + function + "]"))
            if (line.level == 4 && line.text.find("the engine is shut down") != std::string::npos) ++lines;
        return lines;
    };
    const char* functions[] = {"Load", "Reload", "GetCurrentURL", "DoCommand", "RunJavaScript"};
    // The log may already hold refusals from an earlier call of this helper, so each function is
    // measured as a difference: the second use in the shutdown case starts at 1 and expects 2.
    std::map<std::string, int> before;
    for (const char* function : functions) before[function] = refusals(function);
    EXPECT_FALSE(page->Load("data:text/html,<title>late</title>"));
    EXPECT_FALSE(page->Reload());
    // A marker value, to show that a refused call leaves the caller's string untouched.
    QString url = "unchanged";
    EXPECT_FALSE(page->GetCurrentURL(url));
    EXPECT_EQ(url, "unchanged");
    EXPECT_FALSE(page->DoCommand(OakWebEngine::PageCommandCanGoBack));
    // Returns nothing to check here, so its refusal shows only in the log count below.
    page->RunJavaScript("f", {"x"});
    for (const char* function : functions) EXPECT_EQ(refusals(function), before[function] + 1) << function;
    EXPECT_TRUE(log.Matching("create web browser failed").empty()) << "refused before any browser is asked for";
}

// A shutdown from another thread could not close the browsers: it is refused, and the engine runs on.
TEST(EngineLifecycle, CallsFromAnotherThreadAreRefused) {
    COakWebEngine* engine = COakWebEngine::Instance();
    engine->Init(OakWebEngine::EngineTypeChromium);  // false when an earlier case started it
    oaktest::LogCapture log;
    // Both start as true, so a false afterwards must come from the refused calls.
    bool started = true, port_set = true;
    std::thread([&] {
        engine->UninitImp();
        started = engine->Init(OakWebEngine::EngineTypeChromium);
        port_set = engine->SetRemoteDebugPort(9444);
        engine->SetLanguage("fr");
    }).join();
    EXPECT_FALSE(started);
    EXPECT_FALSE(port_set);
    for (const char* function : {"UninitImp", "Init", "SetRemoteDebugPort", "SetLanguage"}) {
        const std::string body =
            std::string("[OakWebEngine::COakWebEngine::") + function + "]Refused, called from another thread than the GUI thread.";
        EXPECT_TRUE(log.HasBody(4, "OakWebEngine", body)) << function;
    }
    EXPECT_TRUE(log.WithBody("[OakWebEngine::COakWebEngine::UninitImp] Uninit succeed.").empty());
    // A page that still loads is the real evidence that the refused shutdown did not stop the
    // engine halfway.
    oaktest::PageWindow window;
    EXPECT_TRUE(window.LoadAndWait("data:text/html,<title>still running</title>"));
}

// Leaves the engine shut down for the rest of the process, so cases that need it running must
// stand above this one.
TEST(EngineLifecycle, UninitShutsDownRefusesPageCallsAndIsHarmlessRepeated) {
    COakWebEngine* engine = COakWebEngine::Instance();
    engine->Init(OakWebEngine::EngineTypeChromium);  // false when an earlier case started it
    oaktest::LogCapture log;
    {
        oaktest::PageWindow window;
        // The script's promise never settles, which keeps the call below unanswered until shutdown
        // ends it.
        ASSERT_TRUE(window.LoadAndWait(
            "data:text/html,<title>alive</title><script>function waitForever() { return new Promise(() => {}); }</script>"));
        int answers = 0;
        // A valid value to begin with: the invalid one expected later can then only have been
        // delivered by the callback.
        QVariant answer = "none yet";
        window.page()->RunJavaScript("waitForever", {}, [&](const QVariant& value) {
            ++answers;
            answer = value;
        });
        engine->UninitImp();  // with a page alive and a call waiting
        {
            SCOPED_TRACE("the waiting call's failure comes from the event loop after shutdown");
            EXPECT_EQ(answers, 0);
            QCoreApplication::processEvents();
            EXPECT_EQ(answers, 1);
            EXPECT_FALSE(answer.isValid());
        }
        {
            SCOPED_TRACE("a page that has a browser");
            ExpectPageCallsRefused(window.page(), log);
        }
        SCOPED_TRACE("a page made after shutdown");
        // This page never had a browser, so its refusals must come from the engine's state and not
        // from a closed browser.
        OakWebEngine::CWebEnginePage late(nullptr);
        ExpectPageCallsRefused(&late, log);
    }
    // Repeating the shutdown logs success again, hence two lines in the capture, which has been
    // open since before the first.
    engine->UninitImp();
    const auto lines = log.WithBody("[OakWebEngine::COakWebEngine::UninitImp] Uninit succeed.");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, 3);
}
