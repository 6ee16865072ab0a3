#pragma once

#include <QObject>
#include <QString>

#include <OakWebEngine/WebEnginePage.h>

// Samples the engine's and the machine's figures on a worker thread, since each sample blocks.
class ResourceMonitor : public QObject {
    Q_OBJECT
public:
    explicit ResourceMonitor(OakWebEngine::CWebEnginePage* page) : page_(page) {}
public slots:
    void Sample();
signals:
    void Sampled(const QString& text);

private:
    OakWebEngine::CWebEnginePage* page_;
};
