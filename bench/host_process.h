// The driver side of the whole-process benchmarks: starts a host from bench/hosts, waits for its
// "loaded" line, and ends it by closing its standard input.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>

class HostProcess {
public:
    // `host` is an executable beside this one; every host of one run shares `directory` as its working
    // directory, so the library's cache there persists from run to run as the plain profile's does.
    // `chromium_flags`, when given, are the Chromium switches the host starts with.
    HostProcess(const QString& host, const QStringList& arguments, const QString& directory,
                const QString& chromium_flags = QString()) {
        if (!chromium_flags.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", chromium_flags);
            process_.setProcessEnvironment(environment);
        }
        process_.setWorkingDirectory(directory);
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.setProgram(QCoreApplication::applicationDirPath() + "/" + host);
        process_.setArguments(arguments);
    }
    ~HostProcess() { Finish(); }

    // Starts the process and returns the milliseconds until it says "loaded", or -1 after `timeout_ms`.
    double StartAndWaitLoaded(int timeout_ms) {
        QElapsedTimer timer;
        timer.start();
        process_.start();
        while (timer.elapsed() < timeout_ms) {
            if (process_.canReadLine() || process_.waitForReadyRead(timeout_ms - timer.elapsed())) {
                while (process_.canReadLine())
                    if (process_.readLine().trimmed() == "loaded") return timer.nsecsElapsed() / 1e6;
            } else if (process_.state() == QProcess::NotRunning) {
                break;
            }
        }
        std::fprintf(stderr, "%s did not load\n", qPrintable(process_.program()));
        return -1;
    }

    qint64 pid() const { return process_.processId(); }

    void Finish() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(20000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

private:
    QProcess process_;
};
