#pragma once

#include <QString>

namespace cefrt {

class BrowserView;

// Find in page (GUI thread): every request is answered with one result, and only final results are
// reported (match count and active match).
class FindHelper {
public:
    // Hears the page of `browser`, in the browser's name: its connection goes when it lets the page go.
    explicit FindHelper(BrowserView& browser);

    void Find(const QString& text, bool forward, bool match_case);
    void StopFinding(bool clear_selection);

private:
    void Report(int active, int count);

    BrowserView& browser_;
    int requests_ = 0;
    QString text_;
    bool match_case_ = false;
    bool restarting_ = false;
};

}  // namespace cefrt
