#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>

#include <OakWebEngine/WebEnginePage.h>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class DownloadsPanel;
class ErrorScreen;
class FindBar;
class RendererNotice;
class ResourceMonitor;
class QStackedWidget;
class QThread;

// OakBrowser's window: a small browser built on the library's public API only.
class BrowserWindow : public QMainWindow {
    Q_OBJECT
public:
    BrowserWindow();
    ~BrowserWindow() override;
    void Open(const QString& url);
    OakWebEngine::CWebEnginePage* page() const { return page_; }
    // The page area shows a load error instead of the page; `LoadErrorText` says which.
    bool ShowsLoadError() const;
    QString LoadErrorText() const { return load_error_; }
    // What the address field does with typed text; a relative path is looked up in `working_directory`.
    static QString UrlFromUserInput(const QString& input, const QString& working_directory = QString());
    // Writes the page to `path` as A4 PDF; the status bar tells how it went, and PrintFinished().
    void PrintToPdf(const QString& path);
    // What File ▸ Print to PDF proposes: the page's title as a file name in the documents folder.
    QString ProposedPdfPath() const;
    // Runs `then` once the status bar shows figures measured after the first load ended, with the page's
    // renderer running (at once when it does already).
    void WhenFiguresShown(const std::function<void()>& then);

signals:
    // The first load ended or failed.
    void FirstLoadFinished();
    void PrintFinished(bool ok);
    void FiguresShown();

private:
    void BuildToolBar();
    void BuildShortcuts();
    void BuildDocks();
    void BuildStatusBar();
    // Zoom, find and print (BrowserWindowTools.cpp).
    void BuildPageTools();
    void ConnectPage();
    int OnPageCall(const QString& name, const QStringList& params);
    void ShowLoadError(int code, const std::string& text, const std::string& url);
    void ShowIcon(const QVariant& icon_urls);
    void EndFirstLoad();
    // Asks the monitor for a sample; samples answer in the order they were asked.
    void AskForFigures();

    OakWebEngine::CWebEnginePage* page_;
    QStackedWidget* page_area_;
    ErrorScreen* error_screen_;
    RendererNotice* renderer_notice_;
    QLineEdit* address_;
    QAction* back_;
    QAction* forward_;
    QAction* reload_;
    QListWidget* console_;
    DownloadsPanel* downloads_;
    QNetworkAccessManager* network_;
    QLabel* figures_;
    QThread* monitor_thread_;
    ResourceMonitor* monitor_ = nullptr;
    FindBar* find_bar_ = nullptr;
    QString load_error_;
    bool first_load_finished_ = false;
    bool figures_shown_ = false;
    int figures_asked_ = 0;
    int figures_answered_ = 0;
    int figures_after_load_ = 0;  // the sample asked as the first load ended; 0 until then
};
