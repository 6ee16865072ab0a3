#pragma once

#include <map>

#include "cef/cef_string.h"

namespace cefrt {

// Headers of a request or a response. Names compare without case, as HTTP's do; of several headers
// with one name, the first is the one read and the one overwritten.
using HeaderMap = std::multimap<CefString, CefString>;

// The value of the header `name`, empty when there is none.
CefString FindHeader(const HeaderMap& headers, const CefString& name);
// Adds `name: value`, or, when the name is there already, replaces its value only if `overwrite`.
void SetHeader(HeaderMap& headers, const CefString& name, const CefString& value, bool overwrite);

}  // namespace cefrt
