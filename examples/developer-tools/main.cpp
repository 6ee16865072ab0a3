// Developer tools: F12 opens Chromium's developer tools for the page in a dialog of their own; with
// remote debugging on, another Chromium can inspect the page from http://127.0.0.1:9222 as well.
//   developer-tools             shows a page; F12 opens the tools
//   developer-tools --selftest  opens the tools once the page is ready, exits 0 once their dialog shows
//                               them, 1 otherwise
#include <QApplication>
#include <QDialog>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;

namespace {

const char kPage[] = R"html(<!DOCTYPE html>
<meta charset="utf-8">
<title>Developer tools</title>
<p>Press F12 for the developer tools.</p>
<script>
  console.log('This line shows in the tools\' console.');
  executeCefFunction('pageReady');
</script>
)html";

QString DataUrl(const QString& html) {
    return "data:text/html;charset=utf-8," + QString::fromLatin1(QUrl::toPercentEncoding(html));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool selftest = app.arguments().contains("--selftest");

    COakWebEngine* engine = COakWebEngine::Instance();
    // Remote debugging listens on 127.0.0.1 only. Settings count only before Init().
    engine->SetRemoteDebugPort(9222);
    engine->EnableRemoteDebug(!selftest);  // a self-test leaves the port to whoever else needs it
    if (!engine->Init()) return 1;

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(800, 600);
        // An application-wide shortcut: the page's own window has the keyboard focus.
        auto* tools = new QShortcut(QKeySequence(Qt::Key_F12), &page);
        tools->setContext(Qt::ApplicationShortcut);
        QObject::connect(tools, &QShortcut::activated, &page, &CWebEnginePage::OpenDeveloperDebugTool);

        if (selftest) {
            page.SetJavaScriptCallBack([&page](const QString& name, const QStringList&) {
                if (name != "pageReady") return 0;
                page.OpenDeveloperDebugTool();
                // The dialog is the page's child; the tools arrive in it as a native child window.
                auto* poll = new QTimer(&page);
                QObject::connect(poll, &QTimer::timeout, [&page] {
                    QDialog* dialog = page.findChild<QDialog*>();
                    QWidget* window = dialog ? dialog->findChild<QWidget*>() : nullptr;
                    if (dialog && dialog->isVisible() && window && window->isVisible()) QApplication::exit(0);
                });
                poll->start(50);
                return 0;
            });
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "developer-tools: the tools did not show within 15 s\n");
                QApplication::exit(1);
            });
        }
        page.show();
        page.Load(DataUrl(kPage));
        result = app.exec();
    }  // the tools' dialog goes with its page
    COakWebEngine::Instance()->UninitImp();
    return result;
}
