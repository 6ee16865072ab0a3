#pragma once

#include <QToolBar>

#include <OakWebEngine/WebEnginePage.h>

class QLabel;
class QLineEdit;

// Find in page: a text field, previous and next, and the match count. Enter finds the next match,
// Shift+Enter the previous one, Escape closes the bar.
class FindBar : public QToolBar {
    Q_OBJECT
public:
    FindBar(OakWebEngine::CWebEnginePage* page, QWidget* parent);
    // Shows the bar with its text selected, ready for typing.
    void Open();
    void Close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Find(bool forward);
    void ShowResult(int active_match, int match_count);

    OakWebEngine::CWebEnginePage* page_;
    QLineEdit* text_;
    QLabel* matches_;
};
