// Private memory of a process and all its descendants: Private_Clean + Private_Dirty + Swap from each
// one's /proc/PID/smaps_rollup.
#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace process_memory {

// The parent of `pid` from /proc/PID/stat; the command name may hold spaces and parentheses.
inline pid_t ParentOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toInt() : -1;
}

inline QList<pid_t> ProcessTree(pid_t root) {
    QMultiMap<pid_t, pid_t> children;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (number) children.insert(ParentOf(pid), pid);
    }
    QList<pid_t> tree{root};
    for (int i = 0; i < tree.size(); ++i) tree += children.values(tree[i]);
    return tree;
}

inline qint64 PrivateKilobytes(pid_t pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) return 0;
    qint64 total = 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:") || line.startsWith("Swap:"))
            total += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return total;
}

// Also returns how many processes were counted, so a table can show that both hosts were seen whole.
inline double TreePrivateMegabytes(pid_t root, int* processes = nullptr) {
    const QList<pid_t> tree = ProcessTree(root);
    qint64 kilobytes = 0;
    for (pid_t pid : tree) kilobytes += PrivateKilobytes(pid);
    if (processes) *processes = tree.size();
    return kilobytes / 1024.0;
}

}  // namespace process_memory
