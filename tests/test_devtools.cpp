// The page's developer-tools dialog with Chromium's real tools in it.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "OakTest.h"

namespace {

// Set before anything reads fontconfig's configuration: it gives the machine a "SimHei".
const bool kFontsConfigured = setenv("FONTCONFIG_FILE", OAK_TEST_DATA_DIR "/devtools_fonts.conf", 1) == 0;

QList<QDialog*> Dialogs(OakWebEngine::CWebEnginePage* page) {
    return page->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

// The tools' view, once its page shows the developer tools.
QWebEngineView* ToolsView(QDialog* dialog) {
    const QList<QWebEngineView*> views = dialog->findChildren<QWebEngineView*>();
    if (views.size() != 1 || !views[0]->url().toString().startsWith("devtools://devtools/")) return nullptr;
    return views[0];
}

// The tools' host window: the dialog's native child that holds the view.
QWidget* ToolsWindow(QDialog* dialog) {
    QWebEngineView* view = ToolsView(dialog);
    return view ? view->parentWidget() : nullptr;
}

// A call sent while the page changes documents may never be answered until the page goes: the answer
// then lands in a state of its own, and `timeout_ms` lets the caller ask again.
QVariant RunScript(QWebEnginePage* page, const QString& code, int timeout_ms = 15000) {
    struct Answer {
        QVariant value;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page->runJavaScript(code, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    oaktest::WaitUntil([&] { return answer->done; }, timeout_ms);
    return answer->value;
}

// Whether the tools' Elements panel shows the inspected page's body text: they are attached to it.
bool ShowsInspectedDom(QWebEnginePage* tools) {
    return RunScript(tools, R"((() => {
        const has = node => {
            if (node.nodeType === Node.TEXT_NODE) return node.data === 'inspected';
            if (node.shadowRoot && has(node.shadowRoot)) return true;
            for (const child of node.childNodes) if (has(child)) return true;
            return false;
        };
        return document.readyState === 'complete' && has(document);
    })())", 1000).toBool();
}

// Widths of one text in the generic sans-serif family, in DejaVu Sans Mono and in DejaVu Sans.
QVariantList SansSerifWidths(QWebEnginePage* page) {
    return RunScript(page, R"((() => {
        const width = family => {
            const span = document.createElement('span');
            span.style.cssText = 'position:absolute;white-space:pre;font-size:40px;font-family:' + family;
            span.textContent = 'iiiiWWWW';
            document.body.appendChild(span);
            const result = span.getBoundingClientRect().width;
            span.remove();
            return result;
        };
        return [width('sans-serif'), width('"DejaVu Sans Mono"'), width('"DejaVu Sans"')];
    })())").toList();
}

class DevTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kFontsConfigured);
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
    }
    OakWebEngine::CWebEnginePage* page() const { return window_->page(); }
    // Loads a page and opens its tools; the dialog once the tools show.
    QDialog* OpenTools() {
        if (!window_->LoadAndWait("data:text/html,<title>inspected</title><body>inspected</body>")) return nullptr;
        page()->OpenDeveloperDebugTool();
        QDialog* dialog = nullptr;
        oaktest::WaitUntil([&] {
            dialog = Dialogs(page()).value(0);
            return dialog && ToolsView(dialog);
        });
        return dialog;
    }

    std::unique_ptr<oaktest::PageWindow> window_;
};

TEST_F(DevTools, BeforeTheBrowserExistsNothingOpens) {
    page()->OpenDeveloperDebugTool();
    oaktest::Spin(500);  // without a browser there is nothing to wait for: look a while for a dialog
    EXPECT_TRUE(Dialogs(page()).isEmpty());
}

TEST_F(DevTools, OneDialogShowsTheToolsOfThePage) {
    QDialog* dialog = OpenTools();
    ASSERT_NE(dialog, nullptr);
    page()->OpenDeveloperDebugTool();
    oaktest::Spin(1000);  // a second dialog would come now; only its absence shows, so look a while

    ASSERT_EQ(Dialogs(page()).size(), 1);
    EXPECT_EQ(dialog->metaObject()->className(), QByteArray("OakWebEngine::CWebDevToolDialog"));
    EXPECT_EQ(dialog->windowTitle(), "Developer Tools");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->size(), QSize(800, 600));
    ASSERT_NE(ToolsView(dialog), nullptr);
    QWebEnginePage* inspected = ToolsView(dialog)->page()->inspectedPage();
    ASSERT_NE(inspected, nullptr);
    EXPECT_EQ(inspected->title(), "inspected");
    EXPECT_EQ(ToolsWindow(dialog)->geometry(), QRect(0, 0, 800, 600));
}

TEST_F(DevTools, ResizingTheDialogMovesTheToolsWindow) {
    QDialog* dialog = OpenTools();
    ASSERT_NE(dialog, nullptr);
    dialog->resize(1000, 700);
    EXPECT_TRUE(oaktest::WaitUntil([&] { return ToolsWindow(dialog)->geometry() == QRect(0, 0, 1000, 700); }, 3000));
}

TEST_F(DevTools, ClosingEndsTheToolsAndTheNextCallReopensTheSameDialog) {
    QDialog* dialog = OpenTools();
    ASSERT_NE(dialog, nullptr);
    QPointer<QWebEngineView> first = ToolsView(dialog);
    dialog->resize(1000, 700);
    dialog->close();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return first.isNull(); }));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(page()->findChildren<QWebEngineView*>().size(), 1);  // the page's own view only

    page()->OpenDeveloperDebugTool();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return ToolsView(dialog) != nullptr; }));
    EXPECT_EQ(Dialogs(page()), QList<QDialog*>{dialog});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(800, 600));
    EXPECT_EQ(ToolsView(dialog)->page()->inspectedPage()->title(), "inspected");
}

// The closed tools go on their own time: the next ones need not wait for them.
TEST_F(DevTools, ReopeningAtOnceAfterClosingShowsFreshTools) {
    QDialog* dialog = OpenTools();
    ASSERT_NE(dialog, nullptr);
    QPointer<QWebEngineView> first = ToolsView(dialog);
    dialog->close();
    page()->OpenDeveloperDebugTool();
    EXPECT_TRUE(oaktest::WaitUntil([&] {
        QWebEngineView* view = ToolsView(dialog);
        return first.isNull() && view && ShowsInspectedDom(view->page());
    }));
}

TEST_F(DevTools, ToolsResolveSansSerifToSimHei) {
    QDialog* dialog = OpenTools();
    ASSERT_NE(dialog, nullptr);
    QWebEnginePage* tools = ToolsView(dialog)->page();
    EXPECT_EQ(tools->settings()->fontFamily(QWebEngineSettings::SansSerifFont), "SimHei");
    // The tools' view starts on a blank document, itself complete: wait for the inspector's own.
    ASSERT_TRUE(oaktest::WaitUntil([&] {
        return RunScript(tools, "document.body && document.readyState === 'complete' && location.protocol") == "devtools:";
    }));

    const QVariantList in_tools = SansSerifWidths(tools);
    ASSERT_EQ(in_tools.size(), 3);
    EXPECT_DOUBLE_EQ(in_tools[0].toDouble(), in_tools[1].toDouble());  // SimHei's stand-in
    EXPECT_NE(in_tools[0].toDouble(), in_tools[2].toDouble());
    // The inspected page keeps the machine's sans-serif.
    const QVariantList in_page = SansSerifWidths(ToolsView(dialog)->page()->inspectedPage());
    ASSERT_EQ(in_page.size(), 3);
    EXPECT_NE(in_page[0].toDouble(), in_page[1].toDouble());
}

TEST_F(DevTools, ToolsWhoseRendererEndsComeBackAndThePageHearsNothingOfIt) {
    QDialog* dialog = OpenTools();
    ASSERT_NE(dialog, nullptr);
    int page_ended = 0;
    QObject::connect(page(), &OakWebEngine::CWebEnginePage::SignalRenderProcessTerminated, [&] { ++page_ended; });
    const qint64 page_renderer = page()->findChild<QWebEngineView*>()->page()->renderProcessPid();
    const qint64 tools_renderer = ToolsView(dialog)->page()->renderProcessPid();
    ASSERT_GT(tools_renderer, 0);
    ASSERT_NE(tools_renderer, page_renderer);
    ASSERT_TRUE(oaktest::WaitUntil([&] { return ShowsInspectedDom(ToolsView(dialog)->page()); }));
    ASSERT_EQ(kill(pid_t(tools_renderer), SIGKILL), 0);
    // The tools load again, in a renderer of their own, and inspect the page.
    EXPECT_TRUE(oaktest::WaitUntil([&] {
        QWebEngineView* view = ToolsView(dialog);
        return view && view->page()->renderProcessPid() > 0 && view->page()->renderProcessPid() != tools_renderer &&
               ShowsInspectedDom(view->page());
    }));
    EXPECT_EQ(page_ended, 0);
    ASSERT_NE(ToolsView(dialog), nullptr);
    EXPECT_EQ(ToolsView(dialog)->page()->inspectedPage()->title(), "inspected");
}

}  // namespace
