// The window's page tools: zoom (View menu, Ctrl+plus, Ctrl+minus, Ctrl+0), find (Ctrl+F) and File ▸
// Print to PDF.
#include "BrowserWindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>

#include <algorithm>
#include <vector>

#include "FindBar.h"

namespace {

// The steps Chromium's browser takes for Ctrl+plus and Ctrl+minus.
const std::vector<double> kZoomSteps = {0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                                        1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};

double NextZoom(double current, bool in) {
    if (in) {
        auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), current + 1e-6);
        return next == kZoomSteps.end() ? kZoomSteps.back() : *next;
    }
    auto next = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), current - 1e-6);
    return next == kZoomSteps.begin() ? kZoomSteps.front() : *(next - 1);
}

QAction* AddShortcutAction(QMenu* menu, const QString& text, const QList<QKeySequence>& keys) {
    QAction* action = menu->addAction(text);
    action->setShortcuts(keys);
    // The page has the focus most of the time.
    action->setShortcutContext(Qt::ApplicationShortcut);
    return action;
}

}  // namespace

void BrowserWindow::BuildPageTools() {
    find_bar_ = new FindBar(page_, this);
    // Where browsers put it: under the address bar, above the page, never under the docks.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, find_bar_);

    QMenu* view_menu = menuBar()->addMenu(tr("&View"));
    connect(AddShortcutAction(view_menu, tr("Zoom &In"), {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
            &QAction::triggered, this, [this] { page_->SetZoomFactor(NextZoom(page_->GetZoomFactor(), true)); });
    connect(AddShortcutAction(view_menu, tr("Zoom &Out"), {QKeySequence::ZoomOut}), &QAction::triggered, this,
            [this] { page_->SetZoomFactor(NextZoom(page_->GetZoomFactor(), false)); });
    connect(AddShortcutAction(view_menu, tr("&Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}), &QAction::triggered,
            this, [this] { page_->SetZoomFactor(1.0); });
    view_menu->addSeparator();
    connect(AddShortcutAction(view_menu, tr("&Find in Page…"), {QKeySequence::Find}), &QAction::triggered, find_bar_,
            &FindBar::Open);

    auto* zoom = new QLabel(this);
    zoom->setObjectName("zoomLevel");
    statusBar()->addPermanentWidget(zoom);
    connect(page_, &OakWebEngine::CWebEnginePage::SignalZoomFactorChange, zoom, [zoom](double factor) {
        zoom->setText(qFuzzyCompare(factor, 1.0) ? QString() : tr("%1 %").arg(qRound(factor * 100)));
    });

    // File is the first menu: Print to PDF goes above its Quit.
    QMenu* file_menu = menuBar()->actions().first()->menu();
    QAction* print = new QAction(tr("&Print to PDF…"), file_menu);
    print->setObjectName("printToPdf");
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::ApplicationShortcut);
    file_menu->insertAction(file_menu->actions().value(0), print);
    file_menu->insertSeparator(file_menu->actions().value(1));
    connect(print, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, tr("Print to PDF"), ProposedPdfPath(), tr("PDF files (*.pdf)"));
        if (!path.isEmpty()) PrintToPdf(path);
    });
}

QString BrowserWindow::ProposedPdfPath() const {
    // The title is the page's to choose: no separator, no leading dot, no control character, and a length
    // a file system takes.
    QString name = windowTitle();
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]")), QStringLiteral(" "));
    name = name.simplified().left(120).trimmed();
    while (name.startsWith('.') || name.startsWith(' ')) name.remove(0, 1);
    if (name.isEmpty()) name = QStringLiteral("page");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name + ".pdf");
}

void BrowserWindow::PrintToPdf(const QString& path) {
    statusBar()->showMessage(tr("Printing to %1…").arg(path));
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);
    QPointer<BrowserWindow> self(this);
    page_->PrintToPdf(path, layout, [self](bool ok, const QString& written) {
        if (!self) return;
        self->statusBar()->showMessage(ok ? tr("Saved %1").arg(written) : tr("Could not save %1").arg(written), 10000);
        emit self->PrintFinished(ok);
    });
}
