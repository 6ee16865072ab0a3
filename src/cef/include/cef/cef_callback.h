#pragma once

#include "cef/cef_base.h"

// An answer that may come later, from any thread; the first call counts.
class CefCallback : public virtual CefBaseRefCounted {
public:
    virtual void Continue() = 0;
    virtual void Cancel() = 0;
};
