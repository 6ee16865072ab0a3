#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "../browser_adapter.h"

class QWebEnginePage;

namespace cefrt {

// Script calls whose value comes back, for one page (GUI thread). A call waits while the main frame
// loads, runs in the page's world, and fails when the document it ran in goes before answering, so the
// answer can only come from that document. Qt returns plain values only: a Promise's settled value is
// kept in the page (by a helper each document gets before its first call) in a slot the call's answer
// names, and fetched with further evaluations. A document can replace itself without a load (a
// javascript: URL): each fetch is followed by a look, in the application world, at which document it
// ran in, and counts only if that is the document a look before the call saw, so no other document
// was there in between. One look serves every call until the next document starts.
class ScriptCalls : public QObject {
    Q_OBJECT
public:
    // `has_renderer` is the browser's own answer to whether the page has a live renderer: a script sent
    // without one gets no answer, and on Qt 5 no later script of the page gets one either.
    ScriptCalls(QWebEnginePage* page, std::function<bool()> has_renderer, QObject* parent);

    void Evaluate(const QString& expression, BrowserAdapter::EvaluateDone done);
    // The main frame was told to load: calls from now on wait for that document.
    void NavigationRequested();
    // A new main-frame document is on its way: the calls the old one did not answer fail.
    void DocumentStarted();
    // The main frame's load ended, with or without an error: waiting calls run.
    void DocumentLoaded();
    // The main frame's address changed; without a load, it was a move within the document.
    void UrlChanged();
    // The page goes: every call fails, and later ones too.
    void Close();
    // The page's renderer process ended: the running calls fail; until a new renderer runs a document,
    // so does every call that would run.
    void RendererGone();

private:
    struct Call {
        QString expression;
        qint64 slot = 0;  // of its Promise, once the page named one
        BrowserAdapter::EvaluateDone done;
        int polls = 0;
        std::shared_ptr<const QString> document;  // what the look before the call saw, once answered
        QVariant polled;  // the last fetch's answer, until its document is known
    };

    void RunWaiting();
    void Run(uint64_t id, Call call);
    void Poll(uint64_t id);
    // The document the last fetch of call `id` ran in is known: its answer counts if it is the call's.
    void OnPolledIn(uint64_t id, const QVariant& document);
    void OnAnswer(uint64_t id, const QVariant& answer);
    // Removes the call before answering it: `done` may reach code that closes this page.
    void Finish(uint64_t id, bool ok, const QVariant& value, const QString& error);
    void FailAll(std::map<uint64_t, Call>& calls, const QString& error);

    QPointer<QWebEnginePage> page_;
    const std::function<bool()> has_renderer_;
    bool loading_ = true;  // no document until the first load ends
    bool navigation_requested_ = false;
    bool closed_ = false;
    bool helper_installed_ = false;  // in the current document
    std::shared_ptr<QString> document_;  // the last look at the document before a call, if still good
    uint64_t next_id_ = 1;
    std::map<uint64_t, Call> waiting_;
    std::map<uint64_t, Call> running_;
};

}  // namespace cefrt
