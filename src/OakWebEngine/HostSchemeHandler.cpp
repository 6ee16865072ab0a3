#include "HostSchemeHandler.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "CefText.h"

namespace OakWebEngine {

namespace {

// The answer of one request, shared by the host's handles and the engine's handler.
struct HostAnswer {
    std::mutex mutex;  // guards everything below; callbacks are called without it
    bool answered = false;
    bool streamed = false;
    bool ended = false;
    int status = 200;
    QString mime_type;
    QString charset;
    QString redirect;
    QByteArray body;
    qint64 read_position = 0;
    CefRefPtr<CefCallback> open_callback;
    char* pending_out = nullptr;  // a Read() waiting for streamed data
    int pending_size = 0;
    CefRefPtr<CefResourceReadCallback> pending_read;
};

// "text/html; charset=utf-8" as its MIME type and charset.
void SplitContentType(const QString& content_type, QString& mime_type, QString& charset) {
    const QStringList parts = content_type.split(';');
    mime_type = parts.value(0).trimmed();
    charset.clear();
    for (int i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) charset = part.mid(8).remove('"').trimmed();
    }
}

// Marks the answer given; the open callback to call (outside the lock), if Open() is waiting for it.
CefRefPtr<CefCallback> Answer(HostAnswer& answer) {
    answer.answered = true;
    CefRefPtr<CefCallback> callback = answer.open_callback;
    answer.open_callback = nullptr;
    return callback;
}

// Hands the waiting Read() what has come; the callback to call outside the lock.
CefRefPtr<CefResourceReadCallback> FeedPendingRead(HostAnswer& answer, int& bytes) {
    bytes = 0;
    if (!answer.pending_read) return nullptr;
    const qint64 available = answer.body.size() - answer.read_position;
    if (available == 0 && !answer.ended) return nullptr;
    bytes = int(std::min<qint64>(available, answer.pending_size));
    std::memcpy(answer.pending_out, answer.body.constData() + answer.read_position, size_t(bytes));
    answer.read_position += bytes;
    // A streamed body is read once: drop what the page has.
    if (answer.read_position > (1 << 20)) {
        answer.body.remove(0, int(answer.read_position));
        answer.read_position = 0;
    }
    CefRefPtr<CefResourceReadCallback> callback = answer.pending_read;
    answer.pending_read = nullptr;
    answer.pending_out = nullptr;
    return callback;
}

// Gives the answer unless one was given: `fill` sets it under the lock; a waiting Open() hears of it after.
template <class Fill>
void GiveAnswer(HostAnswer* answer, Fill fill) {
    if (!answer) return;
    CefRefPtr<CefCallback> callback;
    {
        std::lock_guard<std::mutex> lock(answer->mutex);
        if (answer->answered) return;
        fill(*answer);
        callback = Answer(*answer);
    }
    if (callback) callback->Continue();
}

class HostResourceHandler : public CefResourceHandler {
public:
    HostResourceHandler(const SchemeHandlerFunction& function, std::shared_ptr<HostAnswer> answer)
        : function_(function), answer_(std::move(answer)) {}

    bool Open(CefRefPtr<CefRequest> request, bool& handle_request, CefRefPtr<CefCallback> callback) override {
        {
            std::lock_guard<std::mutex> lock(answer_->mutex);
            answer_->open_callback = callback;
        }
        StructSchemeRequest host_request;
        host_request.qstr_method = ToQString(request->GetMethod());
        host_request.qstr_url = ToQString(request->GetURL());
        CefRequest::HeaderMap headers;
        request->GetHeaderMap(headers);
        for (const auto& header : headers) host_request.map_headers.insert(ToQString(header.first).toLower(), ToQString(header.second));
        function_(host_request, CSchemeReply(std::make_shared<CSchemeReplyPrivate>(answer_)));
        std::lock_guard<std::mutex> lock(answer_->mutex);
        handle_request = answer_->answered;
        if (handle_request) answer_->open_callback = nullptr;
        return true;
    }

    void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& response_length, CefString& redirectUrl) override {
        std::lock_guard<std::mutex> lock(answer_->mutex);
        response->SetStatus(answer_->status);
        response->SetMimeType(ToCef(answer_->mime_type));
        response->SetCharset(ToCef(answer_->charset));
        response_length = answer_->streamed ? -1 : answer_->body.size();
        redirectUrl = ToCef(answer_->redirect);
    }

    bool Skip(int64_t bytes_to_skip, int64_t& bytes_skipped, CefRefPtr<CefResourceSkipCallback>) override {
        std::lock_guard<std::mutex> lock(answer_->mutex);
        bytes_skipped = std::min<int64_t>(bytes_to_skip, answer_->body.size() - answer_->read_position);
        answer_->read_position += bytes_skipped;
        return !answer_->streamed;
    }

    bool Read(void* data_out, int bytes_to_read, int& bytes_read, CefRefPtr<CefResourceReadCallback> callback) override {
        std::lock_guard<std::mutex> lock(answer_->mutex);
        answer_->pending_out = static_cast<char*>(data_out);
        answer_->pending_size = bytes_to_read;
        answer_->pending_read = callback;
        FeedPendingRead(*answer_, bytes_read);
        if (bytes_read > 0) return true;
        if (answer_->ended) {
            answer_->pending_read = nullptr;
            return false;
        }
        return true;  // streamed data comes later
    }

    void Cancel() override {
        std::lock_guard<std::mutex> lock(answer_->mutex);
        answer_->answered = answer_->ended = true;
        answer_->body.clear();
        answer_->read_position = 0;
        answer_->pending_read = nullptr;
        answer_->open_callback = nullptr;
    }

private:
    SchemeHandlerFunction function_;
    std::shared_ptr<HostAnswer> answer_;
    IMPLEMENT_REFCOUNTING(HostResourceHandler);
};

}  // namespace

// The host's share of an answer; the last copy gone without an answer fails the request.
class CSchemeReplyPrivate {
public:
    explicit CSchemeReplyPrivate(std::shared_ptr<HostAnswer> answer) : answer(std::move(answer)) {}
    ~CSchemeReplyPrivate() {
        GiveAnswer(answer.get(), [](HostAnswer& unanswered) {
            unanswered.status = 500;
            unanswered.ended = true;
        });
        Finish();
    }
    // Ends a streamed body.
    void Finish() {
        int bytes = 0;
        CefRefPtr<CefResourceReadCallback> callback;
        {
            std::lock_guard<std::mutex> lock(answer->mutex);
            if (answer->ended || !answer->streamed) return;
            answer->ended = true;
            callback = FeedPendingRead(*answer, bytes);
        }
        if (callback) callback->Continue(bytes);
    }

    std::shared_ptr<HostAnswer> answer;
};

CefRefPtr<CefResourceHandler> CHostSchemeFactory::Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                                                         CefRefPtr<CefRequest>) {
    return new HostResourceHandler(function_, std::make_shared<HostAnswer>());
}

CSchemeReply::CSchemeReply(std::shared_ptr<CSchemeReplyPrivate> impl) : d_ptr(std::move(impl)) {}

void CSchemeReply::Reply(int status, const QString& qstr_content_type, const QByteArray& body) const {
    GiveAnswer(d_ptr ? d_ptr->answer.get() : nullptr, [&](HostAnswer& answer) {
        answer.status = status;
        SplitContentType(qstr_content_type, answer.mime_type, answer.charset);
        answer.body = body;
        answer.ended = true;
    });
}

void CSchemeReply::Redirect(const QString& qstr_url) const {
    GiveAnswer(d_ptr ? d_ptr->answer.get() : nullptr, [&](HostAnswer& answer) {
        answer.redirect = qstr_url;
        answer.ended = true;
    });
}

void CSchemeReply::BeginReply(const QString& qstr_content_type) const {
    GiveAnswer(d_ptr ? d_ptr->answer.get() : nullptr, [&](HostAnswer& answer) {
        SplitContentType(qstr_content_type, answer.mime_type, answer.charset);
        answer.streamed = true;
    });
}

void CSchemeReply::Write(const QByteArray& data) const {
    if (!d_ptr || data.isEmpty()) return;
    HostAnswer& answer = *d_ptr->answer;
    int bytes = 0;
    CefRefPtr<CefResourceReadCallback> callback;
    {
        std::lock_guard<std::mutex> lock(answer.mutex);
        if (!answer.streamed || answer.ended) return;
        answer.body += data;
        callback = FeedPendingRead(answer, bytes);
    }
    if (callback) callback->Continue(bytes);
}

void CSchemeReply::EndReply() const {
    if (d_ptr) d_ptr->Finish();
}

}  // namespace OakWebEngine
