#pragma once

#include <QWidget>

#include <OakWebEngine/OakWebEngineTypes.h>

class QLabel;

// Shown in place of a page whose renderer process ended, with a button that reloads the page.
class RendererNotice : public QWidget {
    Q_OBJECT
public:
    explicit RendererNotice(QWidget* parent = nullptr);
    void Describe(OakWebEngine::RenderProcessTerminationStatus status, int exit_code);

signals:
    void ReloadRequested();

private:
    QLabel* text_;
};
