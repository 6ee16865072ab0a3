/*
 * Runs expressions in one page and hands each result, or a reason for failure, to the call's
 * callback. Evaluate() either parks a call in waiting_ or sends it through Run(); the page's
 * answer comes back to OnAnswer(), which finishes the call or, for a Promise still pending, sets a
 * timer for Poll(). Poll() fetches again and OnPolledIn() checks the document before OnAnswer()
 * sees the result. The owner reports navigation, load and renderer events, and these decide
 * whether calls wait, run or fail.
 */
#include "script_calls.h"

#include <algorithm>
#include <utility>

#include <QTimer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "page_scripts.h"
#include "script_value.h"

namespace cefrt {

namespace {

// Milliseconds before the next look at an unsettled Promise: soon at first, then every 50 ms.
int PollDelay(int polls) {
    // Polls 1 to 5 give 2, 4, 8, 16 and 32 ms; from 6 on, 1 << 6 is 64 and is cut to 50. Capping
    // the shift count keeps the shift in range however long a Promise stays pending.
    return polls == 0 ? 0 : std::min(50, 1 << std::min(polls, 6));
}

}  // namespace

ScriptCalls::ScriptCalls(QWebEnginePage* page, std::function<bool()> has_renderer, QObject* parent)
    : QObject(parent), page_(page), has_renderer_(std::move(has_renderer)) {}

void ScriptCalls::Evaluate(const QString& expression, BrowserAdapter::EvaluateDone done) {
    // Here `done` runs before Evaluate() returns, so a caller must be ready for an answer within
    // its own call.
    if (closed_ || !page_) {
        done(false, QVariant(), QStringLiteral("the browser closed before answering"));
        return;
    }
    const uint64_t id = next_id_++;
    Call call{expression, 0, std::move(done), 0, nullptr, QVariant()};
    // Ids only grow and the map is ordered by them, so waiting calls later run in the order they
    // were made.
    if (loading_ || navigation_requested_) waiting_.emplace(id, std::move(call));
    else Run(id, std::move(call));
}

void ScriptCalls::NavigationRequested() {
    navigation_requested_ = true;
}

// The flags change before any callback runs: a `done` that calls Evaluate() again finds loading_
// set and its call waits for the new document. Calls already in waiting_ are left alone, since
// they have not run in the old one.
void ScriptCalls::DocumentStarted() {
    loading_ = true;
    helper_installed_ = false;
    document_.reset();
    navigation_requested_ = false;
    FailAll(running_, QStringLiteral("the page navigated before answering"));
}

void ScriptCalls::DocumentLoaded() {
    loading_ = false;
    // Runs nothing if another navigation was requested during this load; the calls then wait for
    // that one.
    RunWaiting();
}

void ScriptCalls::UrlChanged() {
    // During a load the address change belongs to the new document, and DocumentLoaded() releases
    // the calls. Otherwise the requested navigation stayed within the document, such as a move to
    // a fragment, and no load end would come to release them.
    if (loading_ || !navigation_requested_) return;
    navigation_requested_ = false;
    RunWaiting();
}

void ScriptCalls::Close() {
    if (closed_) return;
    // Set before the callbacks run, so that an Evaluate() made from one of them fails at once
    // instead of joining a map being emptied.
    closed_ = true;
    const QString error = QStringLiteral("the browser closed before answering");
    FailAll(waiting_, error);
    FailAll(running_, error);
}

void ScriptCalls::RendererGone() {
    // Waiting calls stay: they may still run if a load brings a new renderer.
    FailAll(running_, QStringLiteral("the page's renderer ended before answering"));
}

void ScriptCalls::RunWaiting() {
    if (loading_ || navigation_requested_) return;
    std::map<uint64_t, Call> calls;
    // The calls are taken out first because Run() may fail one at once, and its callback may call
    // Evaluate(), which can add to waiting_ during the loop.
    calls.swap(waiting_);
    for (auto& entry : calls) Run(entry.first, std::move(entry.second));
}

void ScriptCalls::Run(uint64_t id, Call call) {
    if (!has_renderer_()) {
        call.done(false, QVariant(), QStringLiteral("the page has no renderer; a reload or a load starts a new one"));
        return;
    }
    // Qt runs a page's scripts in order: the helper is there before the call.
    if (!helper_installed_) {
        page_->runJavaScript(ResultHelperScript(), QWebEngineScript::MainWorld);
        helper_installed_ = true;
    }
    if (!document_) {
        // The callback shares the string, so it can still fill it in after document_ is reset or
        // this object is gone. Calls made before the look answers hold the same pointer and see
        // the identifier once it arrives.
        std::shared_ptr<QString> seen = document_ = std::make_shared<QString>();
        page_->runJavaScript(DocumentIdProbe(), QWebEngineScript::ApplicationWorld,
                             [seen](const QVariant& document) { *seen = document.toString(); });
    }
    call.document = document_;
    // Built before the call is moved into running_, which empties `call`.
    const QString script = CallWithResultScript(call.expression);
    running_.emplace(id, std::move(call));
    QPointer<ScriptCalls> self(this);
    // The call is in running_ by now, so OnAnswer() can find it. The QPointer covers an answer
    // that comes after this object is deleted.
    page_->runJavaScript(script, QWebEngineScript::MainWorld, [self, id](const QVariant& answer) {
        if (self) self->OnAnswer(id, answer);
    });
}

void ScriptCalls::Poll(uint64_t id) {
    auto it = running_.find(id);
    // The call may have failed between the timer's start and now, for example through
    // DocumentStarted().
    if (it == running_.end() || !page_) return;
    if (!has_renderer_()) {
        Finish(id, false, QVariant(), QStringLiteral("the page's renderer ended before answering"));
        return;
    }
    ++it->second.polls;
    QPointer<ScriptCalls> self(this);
    // The fetched answer is only stored here; the document look sent right after it decides
    // whether it counts.
    page_->runJavaScript(CallResultScript(it->second.slot), QWebEngineScript::MainWorld,
                         [self, id](const QVariant& answer) {
                             if (!self) return;
                             auto it = self->running_.find(id);
                             if (it != self->running_.end()) it->second.polled = answer;
                         });
    page_->runJavaScript(DocumentIdProbe(), QWebEngineScript::ApplicationWorld, [self, id](const QVariant& document) {
        if (self) self->OnPolledIn(id, document);
    });
}

void ScriptCalls::OnPolledIn(uint64_t id, const QVariant& document) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    // Qt runs a page's scripts in order: the look before the call, the call, the fetch and this look.
    // A document that was there at the first look and at this one was there all along.
    if (it->second.document->isEmpty() || document.toString() != *it->second.document) {
        // Another document came since the look: the next call looks again.
        if (document_ == it->second.document) document_.reset();
        Finish(id, false, QVariant(), QStringLiteral("the page navigated before answering"));
        return;
    }
    // Taking the answer out leaves an invalid value behind, so a later fetch that stores nothing
    // cannot pass off this one as its own. The temporary also outlives the call, which OnAnswer()
    // may erase while still using `answer`.
    OnAnswer(id, std::exchange(it->second.polled, QVariant()));
}

void ScriptCalls::OnAnswer(uint64_t id, const QVariant& answer) {
    auto it = running_.find(id);
    if (it == running_.end()) return;  // failed already: the document or the page went
    // The page's scripts shape the answer; read it as nothing but data.
    if (answer.userType() != QMetaType::QVariantMap) {
        // A finite number, a string or a boolean comes bare; every other answer is a map.
        if (answer.isValid()) Finish(id, true, answer, QString());
        else Finish(id, false, QVariant(), QStringLiteral("the call did not run (a syntax error, or the document went)"));
        return;
    }
    const QVariantMap fields = answer.toMap();
    // The first key found in this order decides, so a map with several of them is read by one
    // alone.
    if (fields.contains(QStringLiteral("j"))) {
        QVariant value;
        QString error;
        if (ParseScriptValue(fields.value(QStringLiteral("j")).toString(), &value, &error)) Finish(id, true, value, QString());
        else Finish(id, false, QVariant(), error);
    } else if (fields.contains(QStringLiteral("r"))) {
        Finish(id, false, QVariant(), ScriptValueTooLarge(fields.value(QStringLiteral("r")).toLongLong()));
    } else if (fields.contains(QStringLiteral("d"))) {
        Finish(id, false, QVariant(), ScriptValueTooDeep());
    } else if (fields.contains(QStringLiteral("e"))) {
        Finish(id, false, QVariant(), QStringLiteral("exception: ") + fields.value(QStringLiteral("e")).toString());
    } else if (fields.contains(QStringLiteral("g"))) {
        Finish(id, false, QVariant(), QStringLiteral("the page navigated before answering"));
    } else if (fields.contains(QStringLiteral("p"))) {
        // Still pending: the slot is kept for the next fetch. The first such answer comes with
        // polls at 0 and is followed up without delay; after one fetch the delay is 2 ms. With
        // `this` as context, the timer does nothing once this object is gone.
        it->second.slot = fields.value(QStringLiteral("p")).toLongLong();
        QTimer::singleShot(PollDelay(it->second.polls), this, [this, id] { Poll(id); });
    } else {
        Finish(id, false, QVariant(), QStringLiteral("the page's answer is not one the helper gives"));
    }
}

// An id no longer in running_ is ignored, so a late answer cannot call `done` twice.
void ScriptCalls::Finish(uint64_t id, bool ok, const QVariant& value, const QString& error) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    BrowserAdapter::EvaluateDone done = std::move(it->second.done);
    running_.erase(it);
    done(ok, value, error);
}

void ScriptCalls::FailAll(std::map<uint64_t, Call>& calls, const QString& error) {
    std::map<uint64_t, Call> failed;
    // Emptying the member first lets a callback add new calls to it safely; those are not failed
    // by this loop.
    failed.swap(calls);
    for (auto& entry : failed) entry.second.done(false, QVariant(), error);
}

}  // namespace cefrt
