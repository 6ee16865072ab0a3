// Calling page functions: RunJavaScript(name, string parameters) calls a function of the main frame's
// document; RunJavaScriptWithValues(name, values, callback) passes JSON values and hears the answer. The safe moment is when the page says it is ready: SignalLoadEnd fires for every frame, and
// an iframe's can come before the main document has defined its functions.
//   host-calls-page             shows the page, calls it once it is ready, prints its answers
//   host-calls-page --selftest  exits 0 once the page has answered every call correctly, 1 otherwise
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;

namespace {

const char kPage[] = R"html(<!DOCTYPE html>
<meta charset="utf-8">
<title>The host calls the page</title>
<iframe srcdoc="<p>An iframe: its load end is reported like the main frame's.</p>"></iframe>
<p id="greeting"></p>
<script>
  // Parameters arrive as JavaScript strings, exactly as the host passed them.
  function add(a, b) {
    executeCefFunction('sum', String(Number(a) + Number(b)));
  }
  function greet(name) {
    document.getElementById('greeting').textContent = 'Hello, ' + name;
    executeCefFunction('greeted', name);
  }
  // Values arrive as JSON values: an object stays an object, a number a number.
  function render(note) {
    return note.title + ' (' + note.count + ')';
  }
  // The functions exist from here on: say so. This call, not a load signal, is the host's cue.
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
    if (!COakWebEngine::Instance()->Init()) return 1;

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(800, 600);
        // Once per frame: the iframe's load end and the main frame's, in no fixed order.
        QObject::connect(&page, &CWebEnginePage::SignalLoadEnd, [] { std::printf("a frame finished loading\n"); });

        const QString name = "O'Brien \\ \"quoted\" <b>not markup</b>";
        bool summed = false;
        bool greeted = false;
        bool rendered = false;
        const auto finish = [&] {
            if (selftest && summed && greeted && rendered) QApplication::exit(0);
        };
        page.SetJavaScriptCallBack([&](const QString& function, const QStringList& params) {
            if (function == "pageReady") {
                // Called again by every new document, after each navigation and reload.
                page.RunJavaScript("add", {"2", "40"});
                page.RunJavaScript("greet", {name});
                page.RunJavaScriptWithValues("render", {QVariantMap{{"title", "Notes"}, {"count", 3}}},
                                             [&](bool ok, const QVariant& value, const QString& error) {
                                                 if (!ok) std::fprintf(stderr, "render failed: %s\n", qPrintable(error));
                                                 std::printf("render = %s\n", qPrintable(value.toString()));
                                                 rendered = ok && value.toString() == "Notes (3)";
                                                 finish();
                                             });
            } else if (function == "sum") {
                std::printf("add(2, 40) = %s\n", qPrintable(params.value(0)));
                summed = params.value(0) == "42";
            } else if (function == "greeted") {
                std::printf("greeted %s\n", qPrintable(params.value(0)));
                greeted = params.value(0) == name;
            }
            finish();
            return 0;
        });
        if (selftest) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "host-calls-page: the page did not answer within 15 s\n");
                QApplication::exit(1);
            });
        }
        page.show();
        page.Load(DataUrl(kPage));
        result = app.exec();
    }
    COakWebEngine::Instance()->UninitImp();
    return result;
}
