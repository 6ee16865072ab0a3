#include "safe_file_name.h"

namespace cefrt {

QString SafeFileName(const QString& suggested) {
    QString name;
    name.reserve(suggested.size());
    for (const QChar c : suggested) {
        // Cf holds the bidirectional overrides that disguise an extension.
        const bool unsafe = c == '/' || c == '\\' || c.category() == QChar::Other_Control ||
                            c.category() == QChar::Other_Format;
        name += unsafe ? QChar('_') : c;
    }
    int first = 0, last = name.size();
    while (first < last && name.at(first) == '.') ++first;
    while (last > first && name.at(last - 1) == '.') --last;
    name = name.mid(first, last - first);
    return name.isEmpty() ? QStringLiteral("download") : name;
}

}  // namespace cefrt
