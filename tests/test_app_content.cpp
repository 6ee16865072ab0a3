// A host serves its own pages on a scheme of its own: from a folder and from a host function.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

#include "OakTest.h"

using OakWebEngine::COakWebEngine;
using OakWebEngine::CSchemeReply;
using OakWebEngine::CWebEnginePage;
using OakWebEngine::StructSchemeRequest;

namespace {

// Makes missing parent folders first, so callers can write in any order. A failed ASSERT leaves
// only this helper; the caller carries on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// 20 s of a 440 Hz tone, 8 kHz mono 16-bit PCM.
QByteArray ToneWav() {
    const int rate = 8000, seconds = 20;
    QByteArray samples;
    for (int i = 0; i < rate * seconds; ++i) {
        // The integer quotient counts half periods, which makes a square wave: samples 0 to 9 give
        // 0 (9 * 880 / 8000) and so -8000, sample 10 gives 1 and so +8000.
        const qint16 value = qint16(8000 * ((i * 440 * 2 / rate) % 2 ? 1 : -1));
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // 36 is what follows the size field besides the samples: 4 for "WAVE", 24 for the fmt chunk
    // and 8 for the data chunk's header. With 320000 bytes of samples the file has 320044 bytes.
    return "RIFF" + u32(36 + samples.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(samples.size()) + samples;
}

// The paragraph holds one é as an entity, which survives a wrong charset, and one as raw UTF-8
// bytes, which does not; charset() returns both. The helpers turn a rejected fetch into 'failed',
// so tests can compare plain strings.
const char* kProbePage = R"(<!doctype html><title>files</title><p>caf&eacute; é</p>
<script>
async function probe(url) {
  try { const r = await fetch(url); return r.status + ':' + (await r.text()); } catch (e) { return 'failed'; }
}
async function range(url, header) {
  try {
    const r = await fetch(url, {headers: {Range: header}});
    return r.status + ' ' + r.headers.get('content-range') + ' ' + (await r.arrayBuffer()).byteLength;
  } catch (e) { return 'failed'; }
}
function charset() { return document.characterSet + ' ' + document.querySelector('p').textContent; }
function seekAudio(url) {
  return new Promise((resolve) => {
    const audio = new Audio(url);
    audio.onerror = () => resolve('error ' + audio.error.code);
    audio.addEventListener('loadedmetadata', () => {
      audio.addEventListener('seeked', () => resolve(Math.round(audio.duration) + ' ' + audio.currentTime.toFixed(1) +
          ' ' + audio.seekable.length + ' ' + Math.round(audio.seekable.end(0))), {once: true});
      audio.currentTime = 15;
    }, {once: true});
  });
}
</script>)";

// keep() fetches from the page's own origin and stores the parsed item, which kept() reads back
// later. size() ignores the status, so an empty answer that got through would read "0", not
// 'failed'.
const char* kDataPage = R"(<!doctype html><title>data</title>
<script>
async function keep() {
  const r = await fetch('/item.json', {headers: {'X-Test': 'yes'}});
  const item = await r.json();
  localStorage.setItem('kept', JSON.stringify(item));
  return r.status + ' ' + r.headers.get('content-type') + ' ' + item.n + ' ' + item.text + ' ' + window.isSecureContext + ' ' + location.origin;
}
function kept() { return localStorage.getItem('kept') || 'none'; }
function forget() { localStorage.clear(); return kept(); }
async function size(url) {
  try { const r = await fetch(url); return String((await r.arrayBuffer()).byteLength); } catch (e) { return 'failed'; }
}
</script>)";

// What the host function has seen and how it answers; set by each test.
struct Host {
    // Guards the two members below, which test bodies and the scheme handler both use. The request
    // list is not emptied between tests, so look at its end for the latest one.
    std::mutex mutex;
    std::vector<StructSchemeRequest> requests;
    std::function<void(const StructSchemeRequest&, CSchemeReply)> answer;
};
// The handler is installed once per process and outlives each fixture, so its state lives in a
// static and not in the test class.
Host& TheHost() {
    static Host host;
    return host;
}

// The served folder, with a file outside it and links out of and within it.
QString ContentRoot() {
    static QTemporaryDir dir;
    return dir.path();
}

void StartWithContent() {
    // The static's initializer runs once per process, however many tests call this: folder, scheme
    // and handler are shared by all of them.
    static const bool ready = [] {
        const QString root = ContentRoot();
        WriteFile(root + "/web/index.html", kProbePage);
        WriteFile(root + "/web/sub/inner.txt", "inner");
        WriteFile(root + "/web/tone.wav", ToneWav());
        // It lies beside web, the mapped folder, so a single step up from there would reach it.
        WriteFile(root + "/secret.txt", "secret");
        QFile::link(root + "/secret.txt", root + "/web/link-out.txt");
        QFile::link(root + "/web/sub/inner.txt", root + "/web/link-in.txt");
        COakWebEngine* engine = COakWebEngine::Instance();
        engine->RegisterScheme("app");
        engine->MapFolderToHost("app", "files", root + "/web");
        engine->SetSchemeHandler("app", "data", [](const StructSchemeRequest& request, CSchemeReply reply) {
            Host& host = TheHost();
            std::function<void(const StructSchemeRequest&, CSchemeReply)> answer;
            {
                // The answer is copied under the lock and called after it is released, so an
                // answer may take its time or lock the host itself without blocking or deadlocking
                // a test.
                std::lock_guard<std::mutex> lock(host.mutex);
                host.requests.push_back(request);
                answer = host.answer;
            }
            // A URL ending in "/" gets the page without consulting the test's answer; the others
            // go to the answer, or get 404 while none is set.
            if (request.qstr_url.endsWith("/")) reply.Reply(200, "text/html; charset=utf-8", kDataPage);
            else if (answer) answer(request, reply);
            else reply.Reply(404, "", "");
        });
        return true;
    }();
    (void)ready;
}

class AppContent : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before StartEngine: Qt WebEngine needs custom schemes registered before it
        // initializes.
        StartWithContent();
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
    }
    // Without this the next test would inherit this one's answer, including anything it captured.
    void TearDown() override {
        std::lock_guard<std::mutex> lock(TheHost().mutex);
        TheHost().answer = nullptr;
    }
    CWebEnginePage* page() { return window_->page(); }
    // The string a page function answers with, once it has come.
    std::string Call(const QString& func, const QStringList& params = {}) {
        // Shared with the callback, because an answer may still arrive after the wait has timed
        // out and this call has returned. A time-out records a failure and returns an empty
        // string, and the test goes on.
        auto value = std::make_shared<QVariant>();
        auto done = std::make_shared<bool>(false);
        page()->RunJavaScript(func, params, [value, done](const QVariant& result) {
            *value = result;
            *done = true;
        });
        EXPECT_TRUE(oaktest::WaitUntil([&] { return *done; }, 30000)) << func.toStdString();
        return value->toString().toStdString();
    }
    std::unique_ptr<oaktest::PageWindow> window_;
};

}  // namespace

TEST_F(AppContent, PageFetchesJsonFromTheHostAndKeepsItAcrossAReload) {
    {
        std::lock_guard<std::mutex> lock(TheHost().mutex);
        // Answered later, from a thread of the host's.
        TheHost().answer = [](const StructSchemeRequest&, CSchemeReply reply) {
            // The thread takes its own copy of the reply handle, so the handler returns before any
            // answer exists.
            std::thread([reply] {
                reply.Reply(200, "application/json", QString(R"({"n": 42, "text": "café"})").toUtf8());
            }).detach();
        };
    }
    ASSERT_TRUE(window_->LoadAndWait("app://data/"));
    EXPECT_EQ(Call("forget"), "none");  // the storage outlives the test process
    // The last two words are isSecureContext and the origin: the custom scheme has to count as
    // secure and give its host an origin of its own for this to match.
    EXPECT_EQ(Call("keep"), "200 application/json 42 café true app://data");
    {
        std::lock_guard<std::mutex> lock(TheHost().mutex);
        // A reference into the vector, valid only under the lock, since another request could make
        // it reallocate. keep() has finished, so its fetch is expected to be the last entry.
        const StructSchemeRequest& request = TheHost().requests.back();
        EXPECT_EQ(request.qstr_method, "GET");
        EXPECT_EQ(request.qstr_url, "app://data/item.json");
        // The page sent this as X-Test; the host sees the name in lower case.
        EXPECT_EQ(request.map_headers.value("x-test"), "yes");
    }
    // Created after the first load and before Reload, so it counts the reload's end and cannot
    // miss it.
    QSignalSpy ended(page(), &CWebEnginePage::SignalLoadEnd);
    page()->Reload();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return ended.count() >= 1; }));
    EXPECT_EQ(Call("kept"), R"({"n":42,"text":"café"})");
}

TEST_F(AppContent, StreamedBodyFromAWorkerThreadArrivesWholeAndRedirectsAreFollowed) {
    // 64 pieces of 65536 bytes make 4194304, the size the page must report both directly and
    // through the redirect.
    constexpr int kChunks = 64, kChunk = 64 * 1024;
    {
        std::lock_guard<std::mutex> lock(TheHost().mutex);
        TheHost().answer = [](const StructSchemeRequest& request, CSchemeReply reply) {
            if (request.qstr_url.endsWith("/dropped")) return;  // the last handle goes unanswered
            if (request.qstr_url.endsWith("/moved")) return reply.Redirect("big");
            if (!request.qstr_url.endsWith("/big")) return reply.Reply(404, "", "");
            reply.BeginReply("application/octet-stream");
            std::thread([reply] {
                for (int i = 0; i < kChunks; ++i) reply.Write(QByteArray(kChunk, char('a' + i % 26)));
                reply.EndReply();
            }).detach();
        };
    }
    ASSERT_TRUE(window_->LoadAndWait("app://data/"));
    EXPECT_EQ(Call("size", {"/big"}), std::to_string(kChunks * kChunk));
    EXPECT_EQ(Call("size", {"/moved"}), std::to_string(kChunks * kChunk));
    EXPECT_EQ(Call("size", {"/dropped"}), "failed");
    // The host does answer this one, with a 404, and the fetch is still expected to reject instead
    // of resolving with that status.
    EXPECT_EQ(Call("size", {"/missing"}), "failed");
}

TEST_F(AppContent, FolderMappingServesNothingOutsideTheFolder) {
    ASSERT_TRUE(window_->LoadAndWait("app://files/"));
    EXPECT_EQ(Call("charset"), "UTF-8 café é");
    // The URL parser itself resolves plain and %2e%2e dot segments, so those requests arrive as
    // /secret.txt, which the folder lacks. Encoded slashes and backslashes stay in the path:
    // /sub/..%2F..%2Fsecret.txt decodes to a path that climbs out, and the mapping has to refuse
    // it. Links are judged by their target: link-in stays inside, link-out does not.
    const std::vector<std::pair<QString, std::string>> cases = {
        {"/sub/inner.txt", "200:inner"},
        {"/link-in.txt", "200:inner"},
        {"/missing.txt", "failed"},
        {"/../secret.txt", "failed"},
        {"/%2e%2e/secret.txt", "failed"},
        {"/sub/..%2F..%2Fsecret.txt", "failed"},
        {"/%2F..%2Fsecret.txt", "failed"},
        {"/sub/..%5C..%5Csecret.txt", "failed"},
        {"/link-out.txt", "failed"},
        {"app://files/sub/%2e%2e/%2e%2e/secret.txt", "failed"},
    };
    for (const auto& entry : cases) EXPECT_EQ(Call("probe", {entry.first}), entry.second) << entry.first.toStdString();
}

TEST_F(AppContent, MissingAndRefusedFilesAreLoadErrorsNotDnsErrors) {
    QSignalSpy errors(page(), &CWebEnginePage::SignalLoadError);
    // A file that is not there must give -6; one reached by a link or path leading out of the
    // folder must give -10, although it exists.
    const std::vector<std::pair<QString, int>> cases = {{"app://files/missing.txt", -6}, {"app://files/link-out.txt", -10},
                                                        {"app://files/sub/..%2F..%2Fsecret.txt", -10}};
    for (const auto& entry : cases) {
        // Drops the previous case's errors, which would otherwise satisfy the wait at once.
        errors.clear();
        page()->Load(entry.first);
        ASSERT_TRUE(oaktest::WaitUntil([&] { return errors.count() >= 1; })) << entry.first.toStdString();
        EXPECT_EQ(errors.front().at(0).toInt(), entry.second) << entry.first.toStdString();
    }
}

TEST_F(AppContent, AudioSeeksThroughRangeRequests) {
    ASSERT_TRUE(window_->LoadAndWait("app://files/"));
    const qint64 size = QFileInfo(ContentRoot() + "/web/tone.wav").size();
    // Both ends of a byte range are inclusive, so 100-199 is 100 bytes.
    EXPECT_EQ(Call("range", {"/tone.wav", "bytes=100-199"}), "206 bytes 100-199/" + std::to_string(size) + " 100");
    // Offsets run to size - 1, so a range starting at size has no byte to return.
    EXPECT_EQ(Call("range", {"/tone.wav", QString("bytes=%1-").arg(size)}), "failed");
    // Duration 20 s, position 15.0 after the seek, and one seekable range ending at 20. Without
    // working ranges the seek to 15 could not be relied on.
    EXPECT_EQ(Call("seekAudio", {"/tone.wav"}), "20 15.0 1 20");
}

TEST_F(AppContent, PagesOfOtherSchemesCannotReadTheHostsContent) {
    // Atomic because the handler's thread is not assumed to be the test's. It counts only requests
    // that reach the answer function.
    std::atomic<int> asked{0};
    {
        std::lock_guard<std::mutex> lock(TheHost().mutex);
        TheHost().answer = [&asked](const StructSchemeRequest&, CSchemeReply reply) {
            ++asked;
            reply.Reply(200, "application/json", "{}");
        };
    }
    oaktest::HttpServer server;
    server.Route("/", {200, "text/html; charset=utf-8", R"(<title>web</title><script>
async function read(url) {
  let out = '';
  try { const r = await fetch(url); out += 'fetch ' + r.status + ':' + (await r.text()); } catch (e) { out += 'fetch failed'; }
  out += await new Promise((resolve) => {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url);
    xhr.onload = () => resolve(' xhr ' + xhr.status + ':' + xhr.responseText);
    xhr.onerror = () => resolve(' xhr failed');
    xhr.send();
  });
  out += await new Promise((resolve) => {
    const frame = document.createElement('iframe');
    frame.onload = () => { try { resolve(' frame ' + frame.contentDocument.body.textContent); } catch (e) { resolve(' frame closed'); } };
    frame.src = url;
    document.body.appendChild(frame);
  });
  return out;
}
</script>)", {}});
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/")));
    // Each way of reading is tried from an http origin. 'frame closed' means contentDocument was
    // out of reach, so reading its body threw.
    EXPECT_EQ(Call("read", {"app://files/sub/inner.txt"}), "fetch failed xhr failed frame closed");
    EXPECT_EQ(Call("read", {"app://data/item.json"}), "fetch failed xhr failed frame closed");
    // Failing in the page is not enough: the host function must not even have been asked.
    EXPECT_EQ(asked, 0);
}
