#include "FolderSchemeHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include "CefText.h"

namespace OakWebEngine {

namespace {

// The file a URL path names under `root`, or why there is none (403 or 404). Each segment is decoded
// alone, so an encoded slash cannot join two, and none may climb.
int ResolvePath(const QString& root, const QString& encoded_path, QString& path) {
    path = root;
    for (const QString& segment : encoded_path.split('/', Qt::SkipEmptyParts)) {
        const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
        if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains('/') ||
            name.contains('\\') || name.contains(QChar(0)))
            return 403;
        path += '/' + name;
    }
    if (QFileInfo(path).isDir()) path += QStringLiteral("/index.html");
    return QFileInfo(path).isFile() ? 200 : 404;
}

// Links may point anywhere: the file's real path must still lie in the folder's.
bool InsideFolder(const QString& root, const QString& path) {
    return QFileInfo(path).canonicalFilePath().startsWith(root + '/');
}

class FileResourceHandler : public CefResourceHandler {
public:
    FileResourceHandler(int status, const QString& path) : status_(status), file_(path) {}

    bool Open(CefRefPtr<CefRequest>, bool& handle_request, CefRefPtr<CefCallback>) override {
        handle_request = true;
        if (status_ == 200 && !file_.open(QIODevice::ReadOnly))
            status_ = file_.error() == QFileDevice::PermissionsError ? 403 : 404;
        return true;
    }

    void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& response_length, CefString&) override {
        response->SetStatus(status_);
        response_length = status_ == 200 ? file_.size() : 0;
        if (status_ != 200) return;
        static const QMimeDatabase mime_database;
        const QMimeType mime = mime_database.mimeTypeForFile(file_.fileName(), QMimeDatabase::MatchExtension);
        response->SetMimeType(ToCef(mime.name()));
        if (mime.inherits(QStringLiteral("text/plain"))) response->SetCharset(CefString("utf-8"));
    }

    bool Skip(int64_t bytes_to_skip, int64_t& bytes_skipped, CefRefPtr<CefResourceSkipCallback>) override {
        const qint64 from = file_.pos();
        bytes_skipped = file_.seek(qMin(from + bytes_to_skip, file_.size())) ? file_.pos() - from : -2;
        return bytes_skipped >= 0;
    }

    bool Read(void* data_out, int bytes_to_read, int& bytes_read, CefRefPtr<CefResourceReadCallback>) override {
        bytes_read = int(file_.read(static_cast<char*>(data_out), bytes_to_read));
        return bytes_read > 0;
    }

    void Cancel() override {}

private:
    int status_;
    QFile file_;
    IMPLEMENT_REFCOUNTING(FileResourceHandler);
};

}  // namespace

CFolderSchemeFactory::CFolderSchemeFactory(const QString& folder)
    : is_resource_(folder.startsWith(':') || folder.startsWith(QLatin1String("qrc:"))) {
    if (is_resource_) {
        root_ = folder.startsWith(':') ? folder : folder.mid(3);
        while (root_.endsWith('/') && root_.size() > 2) root_.chop(1);
    } else {
        const QFileInfo info(folder);
        root_ = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    }
}

CefRefPtr<CefResourceHandler> CFolderSchemeFactory::Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                                                           CefRefPtr<CefRequest> request) {
    const QUrl url(ToQString(request->GetURL()));
    QString path;
    int status = ResolvePath(root_, url.path(QUrl::FullyEncoded), path);
    if (status == 200 && !is_resource_ && !InsideFolder(root_, path)) status = 403;
    return new FileResourceHandler(status, path);
}

}  // namespace OakWebEngine
