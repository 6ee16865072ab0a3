/*
 * Holds what a context menu handler is given: a record of the click, filled once by its
 * constructor, and a list of labels that the handler may shorten. The indexes that remain lead
 * back to the entries of the original menu.
 */
#pragma once

#include <mutex>

#include <QList>
#include <QPointer>
#include <QString>

#include "cef/cef_handlers.h"
#include "cef_qstring.h"

class QAction;

namespace cefrt {

class ContextMenuParamsImpl : public CefContextMenuParams {
public:
    ContextMenuParamsImpl(int x, int y, int flags, const QString& link, const QString& selection, bool editable)
        : x_(x), y_(y), flags_(flags), link_(ToCef(link)), selection_(ToCef(selection)),
          editable_(editable) {}
    int GetXCoord() override { return x_; }
    int GetYCoord() override { return y_; }
    cef_context_menu_type_flags_mask_t GetTypeFlags() override { return flags_; }
    CefString GetLinkUrl() override { return link_; }
    CefString GetSelectionText() override { return selection_; }
    bool IsEditable() override { return editable_; }

private:
    int x_, y_, flags_;
    CefString link_, selection_;
    bool editable_;
    IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

// The labels of the menu Chromium built; the handler may clear or remove items.
class MenuModelImpl : public CefMenuModel {
public:
    explicit MenuModelImpl(const QList<QString>& labels);
    size_t GetCount() override;
    bool Clear() override;
    CefString GetLabelAt(size_t index) override;
    bool RemoveAt(size_t index) override;
    // Indexes into the original menu of the items that remain.
    QList<int> Remaining();

private:
    // Guards both lists below. It is not recursive, so a method that holds it must not call
    // another method that locks.
    std::mutex mutex_;
    QList<QString> labels_;
    // Entry i is the place labels_[i] had at construction; removals keep the values ascending.
    QList<int> original_index_;
    IMPLEMENT_REFCOUNTING(MenuModelImpl);
};

}  // namespace cefrt
