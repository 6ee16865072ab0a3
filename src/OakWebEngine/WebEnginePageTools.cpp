/*
 * Lets a page's host set the zoom, search the text and print to PDF, and reports zoom and find
 * results back as signals. Each command first passes a guard, then goes to the browser's host
 * object; without a browser it is refused, except that a zoom factor is kept in d_ptr. Commands
 * return at once: find results arrive later through OnFindResult, and a PDF's outcome through the
 * callback held by CPdfPrintResult.
 */
#include <OakWebEngine/WebEnginePage.h>

#include <QCoreApplication>

#include "CefText.h"
#include "OakLog.h"
#include "PageCallGuard.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

namespace {

constexpr double kMinZoomFactor = 0.25;
constexpr double kMaxZoomFactor = 5.0;

// The host's callback for one PDF, called once on the GUI thread; false when released unanswered.
class CPdfPrintResult : public CefPdfPrintCallback {
public:
    CPdfPrintResult(const QString& path, std::function<void(bool, const QString&)> callback)
        : path_(path), callback_(std::move(callback)) {}
    // Does nothing after OnPdfPrintFinished has answered, because Answer has emptied callback_ by
    // then.
    ~CPdfPrintResult() override { Answer(false); }
    void OnPdfPrintFinished(const CefString&, bool ok) override { Answer(ok); }
    // Queued to the GUI thread: never inside a call of the library, from whichever thread answers.
    void Answer(bool ok) {
        // Moving alone leaves the source unspecified, so callback_ is also set to null; that is
        // what makes a second Answer return without a call.
        std::function<void(bool, const QString&)> callback = std::move(callback_);
        callback_ = nullptr;
        QCoreApplication* app = QCoreApplication::instance();
        if (!callback || !app) return;
        // The queued lambda may run after this object is destroyed, above all when the destructor
        // answers, so it captures copies and not `this`.
        const QString path = path_;
        QMetaObject::invokeMethod(app, [callback, ok, path] { callback(ok, path); }, Qt::QueuedConnection);
    }

private:
    const QString path_;
    std::function<void(bool, const QString&)> callback_;

    IMPLEMENT_REFCOUNTING(CPdfPrintResult);
};

CefPdfPrintSettings PrintSettings(const QPageLayout& layout) {
    // A default-constructed QPageLayout is invalid and becomes A4 portrait without margins.
    const QPageLayout page = layout.isValid() ? layout : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    // The sheet's size is taken before rotation: A4 landscape gives about 8.27 by 11.69 inches,
    // with the turn carried by `landscape` alone.
    const QSizeF paper = page.pageSize().size(QPageSize::Inch);
    const QMarginsF margins = page.margins(QPageLayout::Inch);
    CefPdfPrintSettings settings;
    settings.landscape = page.orientation() == QPageLayout::Landscape;
    settings.paper_width = paper.width();
    settings.paper_height = paper.height();
    settings.margin_top = margins.top();
    settings.margin_right = margins.right();
    settings.margin_bottom = margins.bottom();
    settings.margin_left = margins.left();
    return settings;
}

}  // namespace

bool CWebEnginePage::SetZoomFactor(double zoom_factor) {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::SetZoomFactor") || !d_ptr) return false;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. The bounds themselves are accepted.
    if (!(zoom_factor >= kMinZoomFactor && zoom_factor <= kMaxZoomFactor)) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::SetZoomFactor",
                "SetZoomFactor failed, zoom factor %g is outside 0.25 to 5.", zoom_factor);
        return false;
    }
    OAK_LOG(2, "OakWebEngine::CWebEnginePage::SetZoomFactor", "zoom factor: %g", zoom_factor);
    // Stored even without a browser, so that GetZoomFactor can return it until there is one.
    d_ptr->zoom_factor = zoom_factor;
    if (d_ptr->cef_browser) d_ptr->cef_browser->GetHost()->SetZoomFactor(zoom_factor);
    return true;
}

double CWebEnginePage::GetZoomFactor() {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::GetZoomFactor") || !d_ptr) return 1.0;
    // A live browser's own value wins over the stored one, which may be older.
    return d_ptr->cef_browser ? d_ptr->cef_browser->GetHost()->GetZoomFactor() : d_ptr->zoom_factor;
}

bool CWebEnginePage::FindText(const QString& text, bool forward, bool case_sensitive) {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::FindText")) return false;
    if (!d_ptr || !d_ptr->cef_browser) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::FindText", "FindText failed, cef browser is NULL.");
        return false;
    }
    if (text.isEmpty()) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::FindText", "FindText failed, the text is empty.");
        return false;
    }
    d_ptr->cef_browser->GetHost()->Find(ToCef(text), forward, case_sensitive, true);
    // True means that the search was requested, not that the text was found.
    return true;
}

bool CWebEnginePage::StopFinding(bool clear_selection) {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::StopFinding")) return false;
    if (!d_ptr || !d_ptr->cef_browser) return false;
    d_ptr->cef_browser->GetHost()->StopFinding(clear_selection);
    return true;
}

void CWebEnginePage::PrintToPdf(const QString& path, const QPageLayout& layout,
                                const std::function<void(bool ok, const QString& path)>& callback) {
    // Made before the checks on purpose: each early return below releases it, and its destructor
    // then reports false to the host.
    CefRefPtr<CPdfPrintResult> result = new CPdfPrintResult(path, callback);
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::PrintToPdf")) return;
    if (!d_ptr || !d_ptr->cef_browser) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::PrintToPdf", "PrintToPdf failed, cef browser is NULL.");
        return;
    }
    if (path.isEmpty()) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::PrintToPdf", "PrintToPdf failed, the path is empty.");
        return;
    }
    OAK_LOG(3, "OakWebEngine::CWebEnginePage::PrintToPdf", "print to pdf, path: %s", path.toStdString().c_str());
    d_ptr->cef_browser->GetHost()->PrintToPDF(ToCef(path), PrintSettings(layout), result.get());
}

void CWebEnginePage::OnZoomFactorChange(double zoom_factor) {
    if (!d_ptr) return;
    // Stored before the signal, so a slot that reads the stored factor gets the new one.
    d_ptr->zoom_factor = zoom_factor;
    emit SignalZoomFactorChange(zoom_factor);
}

void CWebEnginePage::OnFindResult(int active_match, int match_count) {
    if (d_ptr) emit SignalFindResult(active_match, match_count);
}

}  // namespace OakWebEngine
