// The careful peer: a bare QWebEngineView host as a security-minded Qt developer writes it, with the same
// guarantees as ours. Its profile is on disk; its QWebChannel and qwebchannel.js live in the application
// world, out of the page's reach, with a host object on the channel; the page's world gets one small
// function, hostCall(...), that hands its arguments (as JSON text) to that world by a DOM event.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <functional>

#include "event_wait.h"

// What the page's calls reach: call() with the arguments' JSON text.
class CarefulHostObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(const QString& args)> on_call;
public slots:
    void call(const QString& args) {
        if (on_call) on_call(args);
    }
};

namespace careful_peer {

// Qt's qwebchannel.js, which every host's page needs to reach its channel.
inline QString WebChannelSource() {
    QFile file(":/qtwebchannel/qwebchannel.js");
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

inline QWebEngineScript DocumentScript(const QString& name, const QString& source, quint32 world) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    return script;
}

// The channel's end in the application world, which holds the page's calls until the channel connects,
// and the page's function, which captures what it needs before the page's own scripts run.
inline QList<QWebEngineScript> Scripts() {
    static const QList<QWebEngineScript> scripts = [] {
        const QString channel =
            WebChannelSource() +
            "(function(){'use strict';var host=null,waiting=[];"
            "document.addEventListener('careful-call',function(e){"
            "if(typeof e.detail!=='string')return;e.preventDefault();"
            "if(host)host.call(e.detail);else waiting.push(e.detail);},true);"
            "new QWebChannel(qt.webChannelTransport,function(c){host=c.objects.host;"
            "for(var i=0;i<waiting.length;++i)host.call(waiting[i]);waiting=[];});})();";
        const QString page =
            "(function(){'use strict';var stringify=JSON.stringify,slice=Array.prototype.slice,"
            "dispatch=EventTarget.prototype.dispatchEvent,Custom=CustomEvent,doc=document;"
            "Object.defineProperty(window,'hostCall',{value:function(){"
            "dispatch.call(doc,new Custom('careful-call',{detail:stringify(slice.call(arguments)),cancelable:true}));"
            "},writable:false,configurable:false});})();";
        return QList<QWebEngineScript>{DocumentScript("careful-page", page, QWebEngineScript::MainWorld),
                                       DocumentScript("careful-channel", channel, QWebEngineScript::ApplicationWorld)};
    }();
    return scripts;
}

// Shows a Qt host's view as the benchmarks show every host and loads the blank page that its document
// scripts run in; false when the load never ends.
inline bool ShowAndLoad(QWebEngineView& view) {
    view.resize(400, 300);
    view.show();
    bool loaded = false;
    const QMetaObject::Connection connection =
        QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    view.load(QUrl("data:text/html,<title>rt</title>"));
    QElapsedTimer timer;
    timer.start();
    while (!loaded && timer.elapsed() < 60000) WaitForEvents();
    QObject::disconnect(connection);
    return loaded;
}

}  // namespace careful_peer

// The process's one careful profile, named so that it lives on disk, under the working directory.
inline QWebEngineProfile* CarefulProfile() {
    static QWebEngineProfile* const profile = [] {
        auto* made = new QWebEngineProfile("careful", QCoreApplication::instance());
        made->setPersistentStoragePath(QDir::current().absoluteFilePath("careful-profile"));
        made->setCachePath(QDir::current().absoluteFilePath("careful-cache"));
        return made;
    }();
    return profile;
}

// A page of `profile` with the channel and its scripts; the channel and the host object are the page's
// children, so they outlive its destructor.
inline QWebEnginePage* NewCarefulPage(QWebEngineProfile* profile, QObject* parent, CarefulHostObject** host) {
    auto* page = new QWebEnginePage(profile, parent);
    auto* channel = new QWebChannel(page);
    *host = new CarefulHostObject(channel);
    channel->registerObject("host", *host);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    page->scripts().insert(careful_peer::Scripts());
    return page;
}

// The careful host's view: a QWebEngineView with a careful page of the careful profile.
class CarefulView : public QWebEngineView {
public:
    explicit CarefulView(QWidget* parent = nullptr) : QWebEngineView(parent) {
        setPage(NewCarefulPage(CarefulProfile(), this, &host_));
    }
    CarefulHostObject& host() { return *host_; }

private:
    CarefulHostObject* host_ = nullptr;
};
