// The page side of the bridge: a page calls the host with executeCefFunction(name, ...params), while it
// loads, at its load event and from an iframe; every value reaches the host as a string.
//   page-calls-host             shows the page and prints each call
//   page-calls-host --selftest  exits 0 once every call has arrived with the expected strings, 1 otherwise
#include <QApplication>
#include <QHash>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;

namespace {

const char kPage[] = R"html(<!DOCTYPE html>
<meta charset="utf-8">
<title>The page calls the host</title>
<p>This page calls the host while it loads, at its load event, and from an iframe.</p>
<script>
  // The engine defines executeCefFunction before this script runs. Calls made while the page is
  // still loading are queued and delivered in order, never lost.
  executeCefFunction('note', 'called while the document loads');
  window.addEventListener('load', function () {
    // Every value arrives as text: true as "1", 42 as "42", 2.5 as "2.5", 1e10 as "1e+10" (six
    // significant digits: pass exact numbers as strings), null, arrays and objects as "".
    executeCefFunction('types', 'text', true, 42, 2.5, 1e10, null, [1, 2], {a: 1});
  });
</script>
<iframe srcdoc="<script>executeCefFunction('note', 'called from an iframe')</script>"></iframe>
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

        // Any frame of any page can call any name with anything: the host answers only the names it
        // knows and checks the parameters before it uses them.
        QStringList notes;
        QStringList types;
        const QHash<QString, std::function<void(const QStringList&)>> handlers = {
            {"note", [&notes](const QStringList& params) { notes.append(params.value(0)); }},
            {"types", [&types](const QStringList& params) { types = params; }},
        };
        // Runs on the GUI thread, once per call, in the order of the calls.
        page.SetJavaScriptCallBack([&](const QString& name, const QStringList& params) {
            std::printf("%s(\"%s\")\n", qPrintable(name), qPrintable(params.join("\", \"")));
            const auto handler = handlers.find(name);
            if (handler != handlers.end()) handler.value()(params);
            if (selftest && !types.isEmpty() && notes.size() == 2) {
                const QStringList expected_types = {"text", "1", "42", "2.5", "1e+10", "", "", ""};
                const bool ok = types == expected_types && notes.contains("called while the document loads") &&
                                notes.contains("called from an iframe");
                QApplication::exit(ok ? 0 : 1);
            }
            return 0;  // not used
        });
        if (selftest) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "page-calls-host: not every call arrived within 15 s\n");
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
