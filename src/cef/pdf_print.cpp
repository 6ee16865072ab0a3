#include <QPageLayout>
#include <QSaveFile>

#include <OakBase/VrexFormatLog.h>

#include "browser_adapter.h"
#include "browser_impl.h"
#include "cef_qstring.h"
#include "runtime.h"

namespace cefrt {

namespace {

const char kPrint[] = "CefBrowserHost::PrintToPDF";

QPageLayout PageLayout(const CefPdfPrintSettings& settings) {
    const QPageSize paper = settings.paper_width > 0 && settings.paper_height > 0
                                ? QPageSize(QSizeF(settings.paper_width, settings.paper_height), QPageSize::Inch)
                                : QPageSize(QPageSize::Letter);
    const QMarginsF margins(settings.margin_left, settings.margin_top, settings.margin_right, settings.margin_bottom);
    return QPageLayout(paper, settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Inch);
}

// The whole file or none: QSaveFile writes beside the target and renames only a complete file.
bool WritePdf(const QString& path, const QByteArray& pdf) {
    if (pdf.isEmpty()) {
        CEFRT_LOG(5, kPrint, "No PDF came from the page (it could not print, or its browser closed first); nothing "
                             "written to %s.", path.toStdString().c_str());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        CEFRT_LOG(5, kPrint, "The PDF could not be written to %s: %s.", path.toStdString().c_str(),
                  file.errorString().toStdString().c_str());
        return false;
    }
    return true;
}

void Answer(CefRefPtr<CefPdfPrintCallback> callback, const CefString& path, bool ok) {
    if (callback) Runtime::Get().ui.Post([callback, path, ok] { callback->OnPdfPrintFinished(path, ok); });
}

}  // namespace

void BrowserImpl::PrintToPDF(const CefString& path, const CefPdfPrintSettings& settings,
                             CefRefPtr<CefPdfPrintCallback> callback) {
    const QString file = FromCef(path);
    const QPageLayout layout = PageLayout(settings);
    std::shared_ptr<BrowserState> state = state_;
    auto print = [state, file, path, layout, callback] {
        if (!state->adapter) {
            CEFRT_LOG(4, kPrint, "The browser has closed; nothing printed to %s.", file.toStdString().c_str());
            Answer(callback, path, false);
            return;
        }
        // Without a renderer the engine never answers, and every later print would wait behind this one.
        if (!state->adapter->HasRenderer()) {
            CEFRT_LOG(4, kPrint, "The page's renderer is gone; nothing printed to %s.", file.toStdString().c_str());
            Answer(callback, path, false);
            return;
        }
        state->adapter->PrintToPdf(layout, [file, path, callback](const QByteArray& pdf) {
            Answer(callback, path, WritePdf(file, pdf));
        });
    };
    // On the GUI thread the print starts at once: a browser closed in the same turn still has it under way.
    if (OnGuiThread()) print();
    else PostToGui(print);
}

}  // namespace cefrt
