#pragma once

/**
 * @file JavaScriptFunction.h
 * @brief Host functions that pages call by name with `callCefFunction`, and the answer handle of a call.
 *
 * They are registered with CWebEnginePage::RegisterJavaScriptFunction() (one page) or
 * COakWebEngine::RegisterJavaScriptFunction() (every page), or their Async forms.
 */

#include <functional>
#include <memory>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

/**
 * @brief The facts of one call of a host function, as the engine knows them.
 *
 * The frame's address and whether it is the main frame come from the engine's record of the frame at the
 * moment of the call (as for CWebEnginePage::SetJavaScriptCallBackWithFrame()), never from what the page
 * passes.
 */
struct StructJavaScriptCall {
    QString function_name;       ///< The name the page called.
    QString frame_url;           ///< The address of the document that called.
    bool is_main_frame = false;  ///< True when that document is the main frame's, false for an iframe.
};

/**
 * @brief One origin allowed to call a host function: scheme, host and port, and which frames.
 *
 * A frame matches when its address (StructJavaScriptCall::frame_url) has this scheme and host (both
 * compared without regard to case) and this port. An iframe matches only when `subframes` is true. A
 * frame whose origin is opaque (a sandboxed iframe, a data: document) or an about:srcdoc or about:blank
 * document, which has no address of its own, matches no origin.
 */
struct StructJavaScriptOrigin {
    QString scheme;          ///< Such as "https", "file" or "qrc".
    QString host;            ///< Such as "app.example.org"; empty for "file" and "qrc".
    int port = -1;           ///< The port; -1 for the scheme's default (80 for http, 443 for https, none else).
    bool subframes = false;  ///< False: the main frame only; true: iframes of that origin too.
};

class CJavaScriptAnswerImpl;

/**
 * @class CJavaScriptAnswer JavaScriptFunction.h <OakWebEngine/JavaScriptFunction.h>
 * @brief The handle through which a host function answers a page's call later; copies share one call.
 *
 * The engine makes one for each call of a function registered with RegisterJavaScriptAsyncFunction()
 * and passes it to that function. The first Resolve() or Reject() settles the page's Promise; later
 * ones change nothing and return false. When the last copy is released unanswered, the Promise is
 * rejected with the message "The host released the call of NAME unanswered.". Copies may be made,
 * answered and released on any thread. An answer that comes after the calling document has gone
 * (navigated, closed) reaches nobody. A handle made from an empty pointer refuses both answers; the
 * engine never hands out such a handle.
 */
class OAKWEBENGINE_EXPORT CJavaScriptAnswer {
public:
    /**
     * @brief Wraps the engine's call; made by the engine, not by hosts.
     * @param impl the call; an empty pointer gives a handle that refuses every answer.
     */
    explicit CJavaScriptAnswer(std::shared_ptr<CJavaScriptAnswerImpl> impl);

    /**
     * @brief Makes a handle that shares the other's call.
     * @param other the handle to share with.
     */
    CJavaScriptAnswer(const CJavaScriptAnswer& other);

    /**
     * @brief Shares the other handle's call, releasing this one's share.
     * @param other the handle to share with.
     * @return this handle.
     */
    CJavaScriptAnswer& operator=(const CJavaScriptAnswer& other);

    /**
     * @brief Releases this handle's share; the last release of an unanswered call rejects it.
     */
    ~CJavaScriptAnswer();

    /**
     * @brief Settles the page's Promise with a value.
     *
     * The value crosses as JSON: a null or invalid QVariant as null; a bool as a boolean; any number
     * (int, qlonglong, double, ...) as a JavaScript number, exact up to 2^53, NaN and the infinities as
     * null; a QString exactly, lone surrogates included; a QStringList or QVariantList as an array; a
     * QVariantMap or QVariantHash as an object; QJsonValue, QJsonArray, QJsonObject and QJsonDocument as
     * their JSON. A value of any other type, one nested more deeply than the bridge carries (100 arrays
     * and objects) or one whose JSON is longer than the bridge carries (2^30 characters,
     * 2^25 on Qt 5) rejects the Promise instead, with the reason as its message, and logs it at level 4.
     * @param value the answer.
     * @return true when this answer settled the call; false when it had been answered already, or for a
     *     handle without a call.
     */
    bool Resolve(const QVariant& value);

    /**
     * @brief Rejects the page's Promise with an Error whose message is `message`.
     * @param message the Error's message, as it is.
     * @return true when this answer settled the call; false when it had been answered already, or for a
     *     handle without a call.
     */
    bool Reject(const QString& message);

private:
    std::shared_ptr<CJavaScriptAnswerImpl> impl_;
};

/**
 * @brief A host function that answers at once: it gets the arguments and the call's facts and returns
 *     the answer (see CJavaScriptAnswer::Resolve() for how it crosses).
 *
 * An exception it throws rejects the page's Promise, with what() as the message of a std::exception.
 */
using JavaScriptFunction = std::function<QVariant(const QVariantList& args, const StructJavaScriptCall& call)>;

/**
 * @brief A host function that answers later, through the handle it gets, from any thread.
 *
 * An exception it throws before the handle is answered rejects the page's Promise, as for
 * JavaScriptFunction.
 */
using JavaScriptAsyncFunction =
    std::function<void(const QVariantList& args, const StructJavaScriptCall& call, CJavaScriptAnswer answer)>;

}  // namespace OakWebEngine
