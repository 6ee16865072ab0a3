/*
 * Runs a text search in one page from a tool bar. Typing and the Previous and Next actions lead to
 * Find(), which passes the text to the page; the counts come back through SignalFindResult to
 * ShowResult().
 */
#include "FindBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using OakWebEngine::CWebEnginePage;

FindBar::FindBar(CWebEnginePage* page, QWidget* parent)
    : QToolBar(tr("Find"), parent), page_(page), text_(new QLineEdit(this)), matches_(new QLabel(this)) {
    setObjectName("findBar");
    setMovable(false);
    text_->setObjectName("findText");
    text_->setPlaceholderText(tr("Find in page"));
    text_->setClearButtonEnabled(true);
    // The filter sees key presses before the field does, so eventFilter() can take Enter and
    // Escape.
    text_->installEventFilter(this);
    matches_->setObjectName("findMatches");
    matches_->setMinimumWidth(90);
    addWidget(text_);
    addAction(tr("Previous"), this, [this] { Find(false); })->setObjectName("findPrevious");
    addAction(tr("Next"), this, [this] { Find(true); })->setObjectName("findNext");
    addWidget(matches_);
    addAction(tr("Close"), this, &FindBar::Close);
    connect(text_, &QLineEdit::textChanged, this, [this] { Find(true); });
    connect(page_, &CWebEnginePage::SignalFindResult, this, &FindBar::ShowResult);
    hide();
}

// Close() leaves the old text in place, and selecting it emits no textChanged, so no search starts
// until the user types, presses Enter or picks an action.
void FindBar::Open() {
    show();
    text_->setFocus();
    text_->selectAll();
}

void FindBar::Close() {
    page_->StopFinding(false);
    matches_->clear();
    hide();
    page_->setFocus();
}

void FindBar::Find(bool forward) {
    if (text_->text().isEmpty()) {
        page_->StopFinding(true);
        matches_->clear();
        return;
    }
    page_->FindText(text_->text(), forward, false);
}

void FindBar::ShowResult(int active_match, int match_count) {
    // A result arriving after Close() or after the field was emptied would otherwise refill the
    // cleared label.
    if (!isVisible() || text_->text().isEmpty()) return;
    matches_->setText(match_count == 0 ? tr("No matches") : tr("%1 of %2").arg(active_match).arg(match_count));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter gives Find(false), the previous match.
            Find(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}
