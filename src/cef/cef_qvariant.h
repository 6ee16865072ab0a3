#pragma once

#include <QVariant>
#include <QVariantList>

#include "cef/cef_values.h"

namespace cefrt {

// A script's value as a CefValue. Integers in the 32-bit range are ints, other numbers doubles; an
// invalid or null variant, and any kind a script cannot give, is a null value.
CefRefPtr<CefValue> ToCefValue(const QVariant& value);
// A process message's arguments for the page: bools, ints, doubles and strings as they are, anything else
// as null.
QVariantList ToVariantList(CefRefPtr<CefListValue> list);

}  // namespace cefrt
