/*
 * Builds the notice for an ended renderer and words the cause from its status and exit code.
 */
#include "RendererNotice.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// For a killed or crashed process the code is shown as a signal number: killed with 9 reads "It
// was killed (signal 9)."
QString Reason(OakWebEngine::RenderProcessTerminationStatus status, int exit_code) {
    switch (status) {
    case OakWebEngine::RenderProcessKilled: return QObject::tr("It was killed (signal %1).").arg(exit_code);
    case OakWebEngine::RenderProcessCrashed: return QObject::tr("It crashed (signal %1).").arg(exit_code);
    case OakWebEngine::RenderProcessLaunchFailed: return QObject::tr("No renderer could be started.");
    // Leaves the switch for the general sentence below, which also covers a status not listed.
    case OakWebEngine::RenderProcessAbnormalTermination: break;
    }
    return QObject::tr("It ended with exit code %1.").arg(exit_code);
}

}  // namespace

RendererNotice::RendererNotice(QWidget* parent) : QWidget(parent), text_(new QLabel(this)) {
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    auto* reload = new QPushButton(tr("Reload"), this);
    // Forwards the click as a signal; reloading is up to whoever connects to it.
    connect(reload, &QPushButton::clicked, this, &RendererNotice::ReloadRequested);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(text_);
    layout->addWidget(reload, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void RendererNotice::Describe(OakWebEngine::RenderProcessTerminationStatus status, int exit_code) {
    // The label shows this as rich text, so the reason is escaped to keep its characters from
    // being read as markup.
    text_->setText(tr("<h2>This page stopped</h2><p>The process that showed it is gone. %1</p>")
                       .arg(Reason(status, exit_code).toHtmlEscaped()));
}
