/*
 * Turns a failed load's error code into a sentence for the user, with the URL and the engine's own
 * text below it, and offers a button that asks for the same URL again.
 */
#include "ErrorScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Chromium's network error codes, as a user would say what happened.
QString PlainWords(int code, const QString& host) {
    switch (code) {
    case -105: return QObject::tr("The address %1 could not be found. Check its spelling.").arg(host);
    case -102: return QObject::tr("%1 refused the connection: no server answers there.").arg(host);
    case -106: return QObject::tr("This computer is not connected to a network.");
    case -7:
    case -118: return QObject::tr("%1 took too long to answer.").arg(host);
    case -109: return QObject::tr("%1 cannot be reached from this network.").arg(host);
    case -101:
    case -100: return QObject::tr("The connection to %1 was cut off.").arg(host);
    case -6: return QObject::tr("There is no such file.");
    case -10: return QObject::tr("This file may not be opened.");
    case -312: return QObject::tr("Browsers do not connect to this port; the address is probably a mistake.");
    case -302: return QObject::tr("The browser does not know how to open this kind of address.");
    default: break;
    }
    // Certificate errors fill the range from -200 to -299: -201 lands here, -300 does not.
    if (code <= -200 && code > -300)
        return QObject::tr("The identity of %1 could not be checked: its certificate is not valid.").arg(host);
    return QObject::tr("The page could not be reached.");
}

}  // namespace

ErrorScreen::ErrorScreen(QWidget* parent) : QWidget(parent), text_(new QLabel(this)) {
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    auto* retry = new QPushButton(tr("Try Again"), this);
    retry->setObjectName("retry");
    connect(retry, &QPushButton::clicked, this, [this] { emit RetryRequested(url_); });
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(text_);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void ErrorScreen::Describe(int code, const QString& text, const QString& url) {
    // Kept for Try Again, which sends it with RetryRequested; the window connects that to Open.
    url_ = url;
    const QString host = QUrl(url).host().isEmpty() ? url : QUrl(url).host();
    // The label reads this as HTML, so a "<" in the URL or the error text has to be escaped. The
    // sentence from PlainWords is escaped after the host is put in, which covers the host as well.
    text_->setText(tr("<h2>This page could not be loaded</h2><p>%1</p><p style='color:gray'>%2<br>Error %3: %4</p>")
                       .arg(PlainWords(code, host).toHtmlEscaped(), url.toHtmlEscaped())
                       .arg(code)
                       .arg(text.toHtmlEscaped()));
}
