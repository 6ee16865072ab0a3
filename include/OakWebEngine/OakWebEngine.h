#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>
#include <OakWebEngine/OakWebEngineTypes.h>

namespace OakWebEngine {

class COakWebEnginePrivate;

class OAKWEBENGINE_EXPORT COakWebEngine : public QObject {
    Q_OBJECT

public:
    static COakWebEngine* Instance();
    virtual ~COakWebEngine();

    bool Init(EngineType type = EngineTypeChromium);
    void Uninit();
    void UninitImp();

    void SetCommands(const QMap<QString, QString>& commands);
    void SetRenderProcessLimit(int limit);
    void SetRenderProcessName(const QString& name);
    void SetFrameworkLogPath(const QString& path);
    void SetLanguage(const QString& language);
    bool SetRemoteDebugPort(int port);
    void EnableRemoteDebug(bool enable);
    void IgnoreCertificatErrors(bool ignore);
    void EnableHighDPISupport(bool enable);
    void EnableFrameworkLogPrint(bool enable, ConsoleMessageLevel level);

private:
    explicit COakWebEngine(QObject* parent = nullptr);
    bool isEnableHighDPI();

    COakWebEnginePrivate* d_func();
    const COakWebEnginePrivate* d_func() const;

    COakWebEnginePrivate* d_ptr;
};

}  // namespace OakWebEngine
