#pragma once

#include <memory>

#include <QByteArray>
#include <QIODevice>

#include "cef/cef_scheme.h"

namespace cefrt {

struct ResourceStream;

// A custom scheme's response body as Qt WebEngine reads it: on its IO thread, from the handler's Read().
// With a known length it is seekable (Qt answers range requests by seeking); a Read() that answers
// later makes it report readyRead when the data is there. `prefix` comes before the body.
class ResourceDevice : public QIODevice {
public:
    ResourceDevice(CefRefPtr<CefResourceHandler> handler, int64_t length, const QByteArray& prefix, QObject* parent);
    ~ResourceDevice() override;

    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 max_size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::shared_ptr<ResourceStream> stream_;
};

}  // namespace cefrt
