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

// Whether `pid` still runs: an ended process that nobody has reaped yet (state Z) does not.
inline bool Running(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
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

struct Kilobytes {
    qint64 private_total = 0;  // Private_Clean + Private_Dirty + Swap
    qint64 dirty = 0;          // Private_Dirty + Swap: clean file pages turn shared whenever another
                               // process on the machine maps the same library, so this part is steadier
};

inline Kilobytes PrivateKilobytes(pid_t pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Kilobytes sum;
    if (!rollup.open(QIODevice::ReadOnly)) return sum;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("Private_Clean:")) sum.private_total += value;
        if (line.startsWith("Private_Dirty:") || line.startsWith("Swap:")) {
            sum.private_total += value;
            sum.dirty += value;
        }
    }
    return sum;
}

struct TreeMemory {
    double private_mb = 0, dirty_mb = 0;
    int processes = 0;  // so a table can show that both hosts were seen whole
};

inline TreeMemory MeasureTree(pid_t root) {
    const QList<pid_t> tree = ProcessTree(root);
    Kilobytes sum;
    for (pid_t pid : tree) {
        const Kilobytes one = PrivateKilobytes(pid);
        sum.private_total += one.private_total;
        sum.dirty += one.dirty;
    }
    return {sum.private_total / 1024.0, sum.dirty / 1024.0, int(tree.size())};
}

}  // namespace process_memory
