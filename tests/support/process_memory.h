#pragma once

#include <QByteArray>
#include <QFile>

// The memory of this process as Linux reports it, in MiB; -1 where it does not.
namespace ProcessMemory {

inline double field(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// What the process holds in memory now.
inline double residentMiB()
{
    return field("VmRSS");
}

// The most the process has held since it started or since the peak was last reset.
inline double peakMiB()
{
    return field("VmHWM");
}

// Starts the peak again from what the process holds now, so that a step's own peak can be read
// after it. False where the system does not allow it.
inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace ProcessMemory
