/*
 * Feeds a CefResourceHandler's body to Qt as a QIODevice: first the prefix, then chunks that the
 * handler's Read() puts into a buffer. When the handler answers later, readData returns 0, and
 * ReadCallback records the result and emits readyRead so that Qt reads again. Device and callback
 * meet in ResourceStream, which the device owns and the callback only holds weakly.
 */
#include "resource_device.h"

#include <cstring>
#include <mutex>

namespace cefrt {

namespace {
constexpr int kChunk = 64 * 1024;
}

// Shared with the read callback, which may outlive the device.
struct ResourceStream {
    CefRefPtr<CefResourceHandler> handler;
    // -1 when unknown; otherwise the prefix is included.
    int64_t length = -1;
    QByteArray prefix;
    int64_t position = 0;  // of the next byte Read() gives, prefix included
    CefRefPtr<CefResourceReadCallback> read_callback;  // holds the stream weakly

    std::mutex mutex;  // guards what follows
    QByteArray buffer = QByteArray(kChunk, Qt::Uninitialized);  // a Read()'s data_out
    int buffered = 0;                                           // bytes of `buffer` not yet handed on
    int offset = 0;
    // While set, the handler may still write into `buffer`, so no other Read() or seek may start.
    bool pending = false;  // a Read() answers later
    bool finished = false;

    std::mutex device_mutex;  // guards `device`: readyRead is emitted only while the device lives
    QIODevice* device = nullptr;
};

namespace {

class ReadCallback : public CefResourceReadCallback {
public:
    explicit ReadCallback(std::weak_ptr<ResourceStream> stream) : stream_(std::move(stream)) {}
    void Continue(int bytes_read) override {
        const std::shared_ptr<ResourceStream> stream = stream_.lock();
        if (!stream) return;
        {
            std::lock_guard<std::mutex> lock(stream->mutex);
            if (!stream->pending) return;
            stream->pending = false;
            if (bytes_read > 0) {
                stream->buffered = qMin(bytes_read, kChunk);
                stream->offset = 0;
            } else {
                stream->finished = true;
            }
        }
        // `mutex` is released by now: a slot on readyRead may read at once, and readData locks it.
        std::lock_guard<std::mutex> lock(stream->device_mutex);
        if (!stream->device) return;
        emit stream->device->readyRead();
        // readyRead comes first at the end too, so a waiting reader calls again and gets -1.
        if (bytes_read <= 0) emit stream->device->readChannelFinished();
    }

private:
    std::weak_ptr<ResourceStream> stream_;
    IMPLEMENT_REFCOUNTING(ReadCallback);
};

}  // namespace

ResourceDevice::ResourceDevice(CefRefPtr<CefResourceHandler> handler, int64_t length, const QByteArray& prefix,
                               QObject* parent)
    : QIODevice(parent), stream_(std::make_shared<ResourceStream>()) {
    stream_->handler = handler;
    // A body of 100 bytes with a prefix of 3 gives 103; an unknown length must stay -1, not become
    // 2.
    stream_->length = length < 0 ? -1 : length + prefix.size();
    stream_->prefix = prefix;
    stream_->device = this;
    stream_->read_callback = new ReadCallback(stream_);
    open(QIODevice::ReadOnly);
}

ResourceDevice::~ResourceDevice() {
    {
        // Waits for a signal being emitted on another thread; after this the callback finds no
        // device.
        std::lock_guard<std::mutex> lock(stream_->device_mutex);
        stream_->device = nullptr;
    }
    bool finished;
    {
        std::lock_guard<std::mutex> lock(stream_->mutex);
        finished = stream_->finished;
        stream_->finished = true;
    }
    // A body read to its end needs no Cancel(); one dropped earlier does.
    if (!finished) stream_->handler->Cancel();
}

bool ResourceDevice::isSequential() const {
    return stream_->length < 0;
}

qint64 ResourceDevice::size() const {
    return stream_->length < 0 ? bytesAvailable() : stream_->length;
}

// Qt seeks once, forward, before reading a range.
bool ResourceDevice::seek(qint64 pos) {
    ResourceStream& stream = *stream_;
    if (stream.length < 0 || pos < stream.position || pos > stream.length) return false;
    std::lock_guard<std::mutex> lock(stream.mutex);
    // The handler is already ahead of `position` here, so skipping from it would land too far on.
    if (stream.pending || stream.buffered > 0) return false;
    // The part of the jump that lies in the prefix is not asked of the handler: from 0 to 10 with
    // a prefix of 3, in_prefix is 3 and body_skip 7; from 5 to 10 they are 0 and 5.
    const int64_t in_prefix = qMin<int64_t>(pos, stream.prefix.size()) - qMin<int64_t>(stream.position, stream.prefix.size());
    int64_t body_skip = pos - stream.position - in_prefix;
    // Skip() may cover less than asked, so it is repeated; no progress fails the seek, as no
    // callback is given to wait on.
    while (body_skip > 0) {
        int64_t skipped = 0;
        if (!stream.handler->Skip(body_skip, skipped, nullptr) || skipped <= 0) return false;
        body_skip -= skipped;
    }
    stream.position = pos;
    return QIODevice::seek(pos);
}

bool ResourceDevice::atEnd() const {
    std::lock_guard<std::mutex> lock(stream_->mutex);
    // Bytes that QIODevice holds in its own buffer are still unread, so `finished` alone is not
    // the end.
    return stream_->finished && stream_->buffered == 0 && QIODevice::bytesAvailable() == 0;
}

qint64 ResourceDevice::bytesAvailable() const {
    std::lock_guard<std::mutex> lock(stream_->mutex);
    return stream_->buffered + QIODevice::bytesAvailable();
}

qint64 ResourceDevice::readData(char* data, qint64 max_size) {
    ResourceStream& stream = *stream_;
    std::lock_guard<std::mutex> lock(stream.mutex);
    if (stream.position < stream.prefix.size()) {
        const qint64 count = qMin<qint64>(max_size, stream.prefix.size() - stream.position);
        std::memcpy(data, stream.prefix.constData() + stream.position, size_t(count));
        stream.position += count;
        return count;
    }
    if (stream.buffered == 0 && !stream.pending && !stream.finished) {
        int bytes_read = 0;
        const int wanted = int(qMin<qint64>(max_size, kChunk));
        // `mutex` stays locked across Read(), so a Continue() from another thread waits until
        // `pending` is set instead of finding it false and being lost.
        const bool more = stream.handler->Read(stream.buffer.data(), wanted, bytes_read, stream.read_callback);
        if (more && bytes_read > 0) {
            stream.buffered = qMin(bytes_read, wanted);
            stream.offset = 0;
        } else if (more) {
            stream.pending = true;
        } else {
            stream.finished = true;
        }
    }
    if (stream.buffered > 0) {
        // A late answer can exceed what this call wants: of 50000 buffered bytes a call for 16384
        // leaves 33616 at offset 16384, and the next call takes from those before asking the
        // handler.
        const int count = int(qMin<qint64>(max_size, stream.buffered));
        std::memcpy(data, stream.buffer.constData() + stream.offset, size_t(count));
        stream.offset += count;
        stream.buffered -= count;
        stream.position += count;
        return count;
    }
    // 0 means nothing yet, wait for readyRead; -1 means the end.
    return stream.finished ? -1 : 0;
}

qint64 ResourceDevice::writeData(const char*, qint64) {
    return -1;
}

}  // namespace cefrt
