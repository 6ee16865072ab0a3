// A small notes application: its page lists, saves and loads notes through host functions that it calls
// with callCefFunction(name, ...args) and awaits; arguments and answers cross as JSON values, exactly.
//   notes             shows the page
//   notes --selftest  exits 0 once the page has saved, listed, loaded and counted notes and every answer
//                     was exact, 1 otherwise
#include <QApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::CJavaScriptAnswer;
using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;
using OakWebEngine::StructJavaScriptCall;
using OakWebEngine::StructJavaScriptOrigin;

namespace {

const char kIndex[] = R"html(<!DOCTYPE html>
<meta charset="utf-8">
<title>Notes</title>
<ul id="list"></ul>
<input id="title" placeholder="Title"> <button id="save">Save</button>
<p><textarea id="text" rows="8" cols="60"></textarea></p>
<script>
  // callCefFunction(name, ...args) returns a Promise of the host function's answer; a host function
  // that fails, or a name the host does not know, rejects it with an Error that carries the host's text.
  async function save(title, text) {
    const at = await callCefFunction('saveNote', {title: title, text: text, at: Date.now()});
    await show();
    return at;
  }
  async function show() {
    const notes = await callCefFunction('listNotes');
    const list = document.getElementById('list');
    list.textContent = '';
    for (const note of notes) {
      const item = document.createElement('li');
      item.textContent = note.title + ', ' + new Date(note.at).toLocaleString();
      item.onclick = async () => {
        document.getElementById('title').value = note.title;
        document.getElementById('text').value = await callCefFunction('loadNote', note.title);
      };
      list.appendChild(item);
    }
    return notes;
  }
  document.getElementById('save').onclick = () =>
    save(document.getElementById('title').value, document.getElementById('text').value)
      .catch((error) => alert(error.message));
  show();
</script>
<script>
  async function selftest() {
    const text = 'milk, 2 \u00d7 eggs \ud83e\udd5a, "no" sugar\n';
    const saved = await save('Groceries', text);
    const notes = await show();
    const loaded = await callCefFunction('loadNote', 'Groceries');
    const missing = await callCefFunction('loadNote', 'Taxes').catch((error) => error.message);
    const words = await callCefFunction('countWords', 'Groceries');
    callCefFunction('finished', loaded === text && notes.length === 1 && notes[0].at === saved &&
                    missing === 'No note is named Taxes.' && words === 7);
  }
  if (location.hash === '#selftest') selftest();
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

    // The page comes from a scheme of the host's own, which gives it an origin its functions can name.
    QTemporaryDir web;
    WriteFile(web.filePath("index.html"), kIndex);
    COakWebEngine* engine = COakWebEngine::Instance();
    engine->RegisterScheme("app");
    engine->MapFolderToHost("app", "notes", web.path());
    if (!engine->Init()) return 1;

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(800, 600);

        // Only the main frame of app://notes may call these; any other frame's call is refused before
        // the function runs.
        const QVector<StructJavaScriptOrigin> own_page = {{"app", "notes", -1, false}};
        QMap<QString, QVariantMap> notes;
        // Each runs on the GUI thread and answers at once; what it throws rejects the page's Promise.
        page.RegisterJavaScriptFunction(
            "saveNote",
            [&notes](const QVariantList& args, const StructJavaScriptCall&) {
                const QVariantMap note = args.value(0).toMap();
                const QString title = note.value("title").toString();
                if (title.isEmpty()) throw std::invalid_argument("A note needs a title.");
                notes[title] = note;
                return note.value("at");  // the page's Date.now(), back exactly
            },
            own_page);
        page.RegisterJavaScriptFunction(
            "listNotes",
            [&notes](const QVariantList&, const StructJavaScriptCall&) {
                QVariantList list;
                for (const QVariantMap& note : notes)
                    list.append(QVariantMap{{"title", note.value("title")}, {"at", note.value("at")}});
                return QVariant(list);
            },
            own_page);
        page.RegisterJavaScriptFunction(
            "loadNote",
            [&notes](const QVariantList& args, const StructJavaScriptCall&) {
                const QString title = args.value(0).toString();
                if (!notes.contains(title)) throw std::out_of_range(("No note is named " + title + ".").toStdString());
                return notes[title].value("text");
            },
            own_page);
        // This one answers later, from a worker thread, through the handle it gets.
        page.RegisterJavaScriptAsyncFunction(
            "countWords",
            [&notes](const QVariantList& args, const StructJavaScriptCall&, CJavaScriptAnswer answer) {
                const QString text = notes.value(args.value(0).toString()).value("text").toString();
                std::thread([text, answer]() mutable {
                    answer.Resolve(text.split(' ', Qt::SkipEmptyParts).size());
                }).detach();
            },
            own_page);

        page.RegisterJavaScriptFunction(
            "finished",
            [](const QVariantList& args, const StructJavaScriptCall&) {
                std::printf("selftest: %s\n", args.value(0).toBool() ? "every answer was exact" : "an answer differed");
                QApplication::exit(args.value(0).toBool() ? 0 : 1);
                return QVariant();
            },
            own_page);
        if (selftest) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "notes: the page did not finish within 15 s\n");
                QApplication::exit(1);
            });
        }
        page.show();
        page.Load(selftest ? "app://notes/index.html#selftest" : "app://notes/index.html");
        result = app.exec();
    }
    engine->UninitImp();
    return result;
}
