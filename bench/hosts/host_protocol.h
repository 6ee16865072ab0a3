// The host side of the benchmarks' whole-process protocol: arguments URL [PAGES], "loaded" on stdout once
// every page has loaded, and exit when standard input closes.
#pragma once

#include <QCoreApplication>
#include <QRect>
#include <QSet>
#include <QSocketNotifier>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace bench_host {

struct Arguments {
    QString url;
    int pages = 1;
};

inline bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s URL [PAGES]\n", argv[0]);
        return false;
    }
    arguments.url = QString::fromLocal8Bit(argv[1]);
    arguments.pages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    return true;
}

// Tiles the windows over a 1920 x 1080 screen, overlapping once it is full, so both hosts draw the same.
inline QRect WindowPlace(int index) {
    const int width = 400, height = 300, columns = 4, rows = 3;
    const int slot = index % (columns * rows), layer = index / (columns * rows);
    return QRect((slot % columns) * 480 + layer * 8, (slot / columns) * 340 + layer * 8, width, height);
}

// Says "loaded" once each of `pages` distinct pages has reported a load end; repeats are ignored.
class LoadReporter {
public:
    explicit LoadReporter(int pages) : pages_(pages) {}
    void Loaded(const void* page) {
        if (reported_) return;
        loaded_.insert(page);
        if (loaded_.size() < pages_) return;
        reported_ = true;
        std::fputs("loaded\n", stdout);
        std::fflush(stdout);
    }

private:
    int pages_;
    bool reported_ = false;
    QSet<const void*> loaded_;
};

// The driver closes our standard input to end the run; the host then tears down as a real host would.
inline void QuitWhenInputCloses(QCoreApplication& app) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof(buffer)) <= 0) {
            notifier->setEnabled(false);
            app.quit();
        }
    });
}

}  // namespace bench_host
