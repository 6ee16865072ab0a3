// Values back from the page, the calling frame, zoom, find in page and PDF.
//   page-tools             shows the page, prints what each tool gives, and writes page-tools.pdf
//   page-tools --selftest  exits 0 once every tool has answered as expected, 1 otherwise
#include <QApplication>
#include <QFile>
#include <QPageLayout>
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
<title>Page tools</title>
<p>Oak, ash and oak again.</p>
<script>
  function total(a, b) { return Number(a) + Number(b); }
  function stock() {
    return new Promise(function (resolve) { setTimeout(function () { resolve({oak: 3, ash: [1, 2]}); }, 100); });
  }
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
        int answered = 0;
        auto done = [&] {
            if (selftest && ++answered == 5) QApplication::exit(0);
        };

        // This form also says which frame called: act only on calls from documents you trust.
        page.SetJavaScriptCallBackWithFrame([&](const QString& name, const QStringList&, const QString& frame_url,
                                                bool is_main_frame) {
            if (!is_main_frame || !frame_url.startsWith("data:") || name != "pageReady") return 0;
            // The function's return value comes back; a Promise gives the value it settles with.
            page.RunJavaScript("total", {"2", "40"}, [&](const QVariant& value) {
                std::printf("total(2, 40) = %d\n", value.toInt());
                if (value.toInt() == 42) done();
            });
            page.RunJavaScript("stock", {}, [&](const QVariant& value) {
                // An invalid QVariant: the function threw or the page went before answering.
                if (!value.isValid()) return;
                const QVariantMap stock = value.toMap();
                std::printf("oak: %d, ash: %d entries\n", stock.value("oak").toInt(), int(stock.value("ash").toList().size()));
                if (stock.value("oak").toInt() == 3) done();
            });
            page.SetZoomFactor(1.5);
            const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                 QPageLayout::Millimeter);
            page.PrintToPdf("page-tools.pdf", a4, [&](bool ok, const QString& path) {
                std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
                if (ok && QFile::exists(path)) done();
            });
            return 0;
        });
        // Finding needs the laid-out document; this page has no iframe, so its one load end is the main frame's.
        QObject::connect(&page, &CWebEnginePage::SignalLoadEnd, [&] { page.FindText("oak", true, false); });
        QObject::connect(&page, &CWebEnginePage::SignalZoomFactorChange, [&](double factor) {
            std::printf("zoom %.0f %%\n", factor * 100);
            if (factor == 1.5) done();
        });
        QObject::connect(&page, &CWebEnginePage::SignalFindResult, [&](int active_match, int match_count) {
            std::printf("match %d of %d\n", active_match, match_count);
            if (match_count == 2) done();
        });
        if (selftest) {
            QTimer::singleShot(20000, [] {
                std::fprintf(stderr, "page-tools: not every tool answered within 20 s\n");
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
