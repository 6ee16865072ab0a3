#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <browser_adapter.h>
#include <browser_adapter_client.h>

namespace faketest {

// What happened, in order, across threads: the adapter's calls ("adapter:Start") and the client's
// callbacks ("client:OnAfterCreated"), as the test records them.
class Timeline {
public:
    void Add(const std::string& entry);
    std::vector<std::string> Entries() const;
    // Position of the first `entry`, or -1.
    int IndexOf(const std::string& entry) const;
    int Count(const std::string& entry) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// A browser of the fake engine: records every command, and fails the test for one after its Close. It
// reports what a real page would as the commands come (a navigation's start, a title).
class FakeBrowser : public cefrt::BrowserAdapter {
public:
    FakeBrowser(CefRefPtr<cefrt::BrowserAdapterClient> client, Timeline& timeline);

    void Start(const QUrl& url) override;
    void Show() override { Record("Show"); }
    void Load(const QUrl&) override { Record("Load"); }
    void Reload() override { Record("Reload"); }
    void GoBack() override { Record("GoBack"); }
    void GoForward() override { Record("GoForward"); }
    void RunScript(const QString&) override { Record("RunScript"); }
    void Evaluate(const QString& expression, EvaluateDone done) override;
    void SetZoomFactor(double zoom_factor) override;
    void Find(const QString&, bool, bool) override { Record("Find"); }
    void StopFinding(bool) override { Record("StopFinding"); }
    void PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray& pdf)> done) override;
    void SendToPage(const QString&, const QVariantList&) override { Record("SendToPage"); }
    bool HasRenderer() override { return !closed_; }
    void AnswerPermission(uint64_t, bool) override { Record("AnswerPermission"); }
    void AnswerCertificateError(uint64_t, bool) override { Record("AnswerCertificateError"); }
    void AnswerAuthentication(uint64_t, bool, const QString&, const QString&) override { Record("AnswerAuthentication"); }
    void Close() override;
    void ShowDevTools(CefRefPtr<cefrt::BrowserAdapterClient> tools, QWidget* parent, const QRect& geometry,
                      const CefBrowserSettings& settings) override;
    void CloseDevTools() override { Record("CloseDevTools"); }

    cefrt::BrowserAdapterClient& client() { return *client_; }
    bool closed() const { return closed_; }

private:
    void Record(const std::string& command);

    CefRefPtr<cefrt::BrowserAdapterClient> client_;
    Timeline& timeline_;
    bool closed_ = false;
    std::vector<EvaluateDone> pending_;
};

// The engine's process-wide side, on the GUI thread: the browsers it made, until the test ends.
struct FakeEngine {
    static FakeEngine& Get();
    Timeline timeline;
    std::vector<std::unique_ptr<FakeBrowser>> browsers;
};

}  // namespace faketest
