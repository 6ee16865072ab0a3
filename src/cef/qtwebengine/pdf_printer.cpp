/*
 * Runs PDF requests one after another. The job being printed stays at the front of the queue until
 * OnPrinted pops it, answers it and starts the next. Close fails the waiting jobs and either
 * schedules deletion or keeps the view until the running job is answered. A set of all living
 * printers lets FinishAll find those whose browser has closed.
 */
#include "pdf_printer.h"

#include <set>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWebEnginePage>
#include <QWidget>

namespace cefrt {

namespace {

// Allocated once and never freed, so it is still valid for printers destroyed during static
// destruction.
std::set<PdfPrinter*>& Printers() {
    static std::set<PdfPrinter*>* printers = new std::set<PdfPrinter*>();
    return *printers;
}

}  // namespace

PdfPrinter::PdfPrinter(QWebEnginePage* page) : page_(page) {
    Printers().insert(this);
}

PdfPrinter::~PdfPrinter() {
    Printers().erase(this);
    std::deque<Job> jobs;
    // The callbacks run over a local queue, so one that reaches jobs_ cannot disturb the loop.
    jobs.swap(jobs_);
    for (Job& job : jobs) job.done(QByteArray());
    delete kept_view_;
}

void PdfPrinter::Print(const QPageLayout& layout, Done done) {
    if (closed_ || !page_) {
        done(QByteArray());
        return;
    }
    jobs_.push_back({layout, std::move(done)});
    if (!printing_) StartNext();
}

void PdfPrinter::StartNext() {
    if (jobs_.empty() || !page_) return;
    printing_ = true;
    QPointer<PdfPrinter> self(this);
    // The answer may come after the printer is deleted; the QPointer then drops it.
    page_->printToPdf(
        [self](const QByteArray& pdf) {
            if (self) self->OnPrinted(pdf);
        },
        jobs_.front().layout);
}

void PdfPrinter::OnPrinted(const QByteArray& pdf) {
    if (!printing_ || jobs_.empty()) return;
    printing_ = false;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    job.done(pdf);
    if (closed_) deleteLater();
    else StartNext();
}

bool PdfPrinter::Close(QWidget* view) {
    closed_ = true;
    const bool keep = printing_ && view && page_;
    // Only the request under way is kept; the others fail with the browser.
    std::deque<Job> waiting;
    if (!jobs_.empty()) {
        // With A printing and B and C queued, keeping moves B and C to waiting and leaves A;
        // otherwise all three are failed.
        waiting.assign(std::make_move_iterator(jobs_.begin() + (keep ? 1 : 0)), std::make_move_iterator(jobs_.end()));
        jobs_.erase(jobs_.begin() + (keep ? 1 : 0), jobs_.end());
    }
    for (Job& job : waiting) job.done(QByteArray());
    if (!keep) {
        deleteLater();
        return false;
    }
    view->hide();
    view->setParent(nullptr);
    kept_view_ = view;
    return true;
}

void PdfPrinter::FinishAll(int timeout_ms) {
    QElapsedTimer timer;
    timer.start();
    auto waiting = [] {
        // kept_view_ is set only by Close, so printers of open browsers are not waited for.
        for (PdfPrinter* printer : Printers())
            if (printer->kept_view_ && printer->printing_) return true;
        return false;
    };
    while (waiting() && timer.elapsed() < timeout_ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(1);
    }
    while (!Printers().empty()) delete *Printers().begin();
}

}  // namespace cefrt
