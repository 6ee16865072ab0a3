// The host serves its own pages on a scheme of its own: files from a folder on app://site, answers of a
// host function on app://api, one made at once and one streamed from a worker thread.
//   app-content             shows the page
//   app-content --selftest  exits 0 once the page has fetched both answers, kept a value in localStorage
//                           and been refused a file outside the folder, 1 otherwise
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <thread>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::COakWebEngine;
using OakWebEngine::CSchemeReply;
using OakWebEngine::CWebEnginePage;
using OakWebEngine::StructSchemeRequest;

namespace {

const char kIndex[] = R"html(<!DOCTYPE html>
<title>The host serves its own pages</title>
<p>This page comes from app://site; its answers from app://api.</p>
<script>
  async function run() {
    // The page has an origin of its own: localStorage keeps its values across starts.
    const starts = Number(localStorage.getItem('starts') || 0) + 1;
    localStorage.setItem('starts', starts);
    const greeting = await (await fetch('app://api/greeting.json')).json();
    const numbers = await (await fetch('app://api/numbers.txt')).text();
    // Outside the folder: refused, whatever the URL says.
    const outside = await fetch('app://site/..%2Fsecret.txt').then(() => 'served', () => 'refused');
    executeCefFunction('done', greeting.text, numbers.split('\n').length - 1, outside, starts);
  }
  run();
</script>
)html";

void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(data);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool selftest = app.arguments().contains("--selftest");

    // A host would ship its folder, or a Qt resource prefix (":/web"); this one writes it.
    QTemporaryDir web;
    WriteFile(web.filePath("index.html"), kIndex);

    // Before Init(): the scheme, a folder for one host, a host function for another.
    COakWebEngine* engine = COakWebEngine::Instance();
    engine->RegisterScheme("app");
    engine->MapFolderToHost("app", "site", web.path());
    engine->SetSchemeHandler("app", "api", [](const StructSchemeRequest& request, CSchemeReply reply) {
        // Called on the GUI thread; answer at once, or keep the reply and answer from any thread.
        if (request.qstr_url == "app://api/greeting.json") {
            reply.Reply(200, "application/json", R"({"text": "hello from the host"})");
        } else if (request.qstr_url == "app://api/numbers.txt") {
            reply.BeginReply("text/plain; charset=utf-8");
            std::thread([reply] {
                for (int i = 0; i < 1000; ++i) reply.Write(QByteArray::number(i) + '\n');
                reply.EndReply();
            }).detach();
        } else {
            reply.Reply(404, QString(), QByteArray());
        }
    });
    if (!engine->Init()) return 1;

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(800, 600);
        page.SetJavaScriptCallBack([selftest](const QString& name, const QStringList& params) {
            std::printf("%s(\"%s\")\n", qPrintable(name), qPrintable(params.join("\", \"")));
            if (selftest && name == "done") {
                const bool ok = params.value(0) == "hello from the host" && params.value(1) == "1000" &&
                                params.value(2) == "refused" && params.value(3).toInt() >= 1;
                QApplication::exit(ok ? 0 : 1);
            }
            return 0;
        });
        if (selftest) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "app-content: the page did not report within 15 s\n");
                QApplication::exit(1);
            });
        }
        page.show();
        page.Load("app://site/index.html");
        result = app.exec();
    }
    engine->UninitImp();
    return result;
}
