#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Shown in place of a page that could not be loaded: what went wrong in plain words, Chromium's error
// name below it, and a button that tries the address again.
class ErrorScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErrorScreen(QWidget* parent = nullptr);
    void Describe(int code, const QString& text, const QString& url);
    QString url() const { return url_; }

signals:
    void RetryRequested(const QString& url);

private:
    QLabel* text_;
    QString url_;
};
