/*
 * Reads and writes headers through one linear scan that ignores case, so that both functions
 * settle on the same entry when a name occurs more than once.
 */
#include "header_map.h"

#include "cef_qstring.h"

namespace cefrt {

namespace {

HeaderMap::const_iterator Find(const HeaderMap& headers, const CefString& name) {
    const QString wanted = FromCef(name);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (FromCef(it->first).compare(wanted, Qt::CaseInsensitive) == 0) return it;
    return headers.end();
}

}  // namespace

CefString FindHeader(const HeaderMap& headers, const CefString& name) {
    const auto found = Find(headers, name);
    return found == headers.end() ? CefString() : found->second;
}

void SetHeader(HeaderMap& headers, const CefString& name, const CefString& value, bool overwrite) {
    const auto found = Find(headers, name);
    if (found != headers.end()) {
        if (!overwrite) return;
        // Erasing and adding again gives the entry the caller's spelling of the name.
        headers.erase(found);
    }
    headers.emplace(name, value);
}

}  // namespace cefrt
