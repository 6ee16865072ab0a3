#include "fake_engine.h"

#include <algorithm>

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace faketest {

void Timeline::Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(entry);
}

std::vector<std::string> Timeline::Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
}

int Timeline::IndexOf(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = std::find(entries_.begin(), entries_.end(), entry);
    return it == entries_.end() ? -1 : int(it - entries_.begin());
}

int Timeline::Count(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(std::count(entries_.begin(), entries_.end(), entry));
}

void Timeline::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

FakeEngine& FakeEngine::Get() {
    static FakeEngine engine;
    return engine;
}

FakeBrowser::FakeBrowser(CefRefPtr<cefrt::BrowserAdapterClient> client, Timeline& timeline)
    : client_(std::move(client)), timeline_(timeline) {
    client_->Attached(this, 0);
}

void FakeBrowser::Record(const std::string& command) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread()) << command << " off the GUI thread";
    EXPECT_FALSE(closed_) << command << " reached the adapter after its Close";
    timeline_.Add("adapter:" + command);
}

void FakeBrowser::Start(const QUrl& url) {
    Record("Start");
    // A real page's navigation starts here, and the client hears of it.
    client_->LoadingStateChange(true, false, false);
    client_->LoadStart(url);
}

// The answer waits for the page, here for ever: only the close ends it.
void FakeBrowser::Evaluate(const QString&, EvaluateDone done) {
    Record("Evaluate");
    pending_.push_back(std::move(done));
}

void FakeBrowser::SetZoomFactor(double zoom_factor) {
    Record("SetZoomFactor");
    client_->ZoomFactorChange(zoom_factor);
}

void FakeBrowser::PrintToPdf(const QPageLayout&, std::function<void(const QByteArray&)> done) {
    Record("PrintToPdf");
    done(QByteArray());
}

void FakeBrowser::Close() {
    if (closed_) return;
    Record("Close");
    closed_ = true;
    for (EvaluateDone& done : pending_) done(false, QVariant(), QStringLiteral("the browser closed before answering"));
    pending_.clear();
    client_->Closed();
}

void FakeBrowser::ShowDevTools(CefRefPtr<cefrt::BrowserAdapterClient>, QWidget*, const QRect&, const CefBrowserSettings&) {
    Record("ShowDevTools");
}

}  // namespace faketest

namespace cefrt::engine {

void RegisterSchemes(const QList<CustomScheme>&) {}
void ConfigureProcess(const QStringList&, const QString&) {}

BrowserAdapter* CreateBrowser(CefRefPtr<BrowserAdapterClient> client, QWidget*, const QRect&, const CefBrowserSettings&) {
    faketest::FakeEngine& engine = faketest::FakeEngine::Get();
    engine.browsers.push_back(std::make_unique<faketest::FakeBrowser>(client, engine.timeline));
    return engine.browsers.back().get();
}

void Shutdown() {
    for (auto& browser : faketest::FakeEngine::Get().browsers) browser->Close();
}

void RemoveLeftDownloads(const QString&) {}
DownloadControl* FindDownload(uint32_t) { return nullptr; }
std::vector<CefCookie> Cookies() { return {}; }
void SetCookie(const QUrl&, const CefCookie&, std::function<void()> done) { done(); }
void DeleteCookie(const CefCookie&) {}
void DeleteAllCookies() {}
void SetCookieObserver(std::function<void(const CefCookie&, bool)>) {}
void UpdateRequestWatch() {}

}  // namespace cefrt::engine
