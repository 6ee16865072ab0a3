#include "safe_file_name.h"

#include <QFile>

namespace cefrt {

namespace {

// Characters drawn as a slash or a backslash: in a name they would show a path that is not there.
bool LooksLikeSeparator(QChar c) {
    switch (c.unicode()) {
    case 0x2044:  // fraction slash
    case 0x2215:  // division slash
    case 0x29F8:  // big solidus
    case 0xFE68:  // small reverse solidus
    case 0xFF0F:  // fullwidth solidus
    case 0xFF3C:  // fullwidth reverse solidus
        return true;
    default:
        return false;
    }
}

// The longest file name Linux file systems take, in bytes of the file system's encoding.
const int kMaxNameBytes = 255;

int Bytes(const QString& text) {
    return QFile::encodeName(text).size();
}

// `base` cut at a character boundary so that it and `tail` fit in one file name.
QString Fit(QString base, const QString& tail) {
    const int room = kMaxNameBytes - Bytes(tail);
    while (!base.isEmpty() && Bytes(base) > room) base.chop(base.size() > 1 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    return base + tail;
}

}  // namespace

QString SafeFileName(const QString& suggested) {
    QString name;
    name.reserve(suggested.size());
    for (const QChar c : suggested) {
        // Cf holds the bidirectional overrides that disguise an extension.
        const bool unsafe = c == '/' || c == '\\' || LooksLikeSeparator(c) ||
                            c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        name += unsafe ? QChar('_') : c;
    }
    int first = 0, last = name.size();
    while (first < last && name.at(first) == '.') ++first;
    // Trailing spaces too: they hide where the extension ends.
    while (last > first && (name.at(last - 1) == '.' || name.at(last - 1) == ' ')) --last;
    name = name.mid(first, last - first);
    return name.isEmpty() ? QStringLiteral("download") : NumberedFileName(name, 0);
}

QString NumberedFileName(const QString& name, int n) {
    // An extension too long to keep beside some of the name is no extension.
    int dot = name.lastIndexOf('.');
    if (dot <= 0 || Bytes(name.mid(dot)) > kMaxNameBytes / 2) dot = name.size();
    const QString number = n > 0 ? QStringLiteral(" (%1)").arg(n) : QString();
    return Fit(name.left(dot), number + name.mid(dot));
}

}  // namespace cefrt
