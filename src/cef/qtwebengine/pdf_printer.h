#pragma once

#include <deque>
#include <functional>

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QPointer>

class QWebEnginePage;
class QWidget;

namespace cefrt {

// Prints one page to PDF, one request at a time: Qt leaves a request made while another runs unanswered
// (Qt 6) or answers it with nothing (Qt 5). A printer can outlive its browser: Qt 6.4 traps when a page is
// deleted while it prints, so a closing browser hands over its view, which the printer keeps, hidden,
// until Qt has answered. GUI thread.
class PdfPrinter : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QByteArray& pdf)>;

    explicit PdfPrinter(QWebEnginePage* page);
    ~PdfPrinter() override;

    void Print(const QPageLayout& layout, Done done);
    // The browser closes. Requests not yet started get nothing. While one is under way, the printer
    // takes `view` (the page's view, taken out of its window) and answers it when Qt does; true then.
    // The printer deletes itself once nothing is left to print.
    bool Close(QWidget* view);
    // Waits, running the event loop, until every closed browser's request is answered or `timeout_ms`
    // has passed; then deletes every printer left, with its view and page.
    static void FinishAll(int timeout_ms);

private:
    struct Job {
        QPageLayout layout;
        Done done;
    };
    void StartNext();
    void OnPrinted(const QByteArray& pdf);

    QPointer<QWebEnginePage> page_;
    std::deque<Job> jobs_;
    bool printing_ = false;
    bool closed_ = false;
    QWidget* kept_view_ = nullptr;
};

}  // namespace cefrt
