#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The bounds a transfer keeps whatever the server sends: how many bytes it may bring, how long it
// may go without a byte, and how long it may take in all.
struct TransferLimits
{
    qint64 sizeLimit = 0;
    std::chrono::milliseconds idleTimeout{15000};
    // Zero means no deadline: the idle timeout alone ends a transfer.
    std::chrono::milliseconds deadline{0};
};

// How much of an answer Qt's network thread may hold for a transfer before the transfer takes it.
// Without a bound the thread reads as fast as the server sends, far past any size limit, while
// the window is busy.
inline constexpr qint64 ReplyReadBufferSize = 256 * 1024;

// Appends the bytes that arrived to what a transfer holds. The buffer grows in steps as an array
// does, but never reserves more than one byte past the limit, so that a body of unknown length
// costs at most its limit, however much the server sends.
void appendWithinLimit(QByteArray &held, const QByteArray &arrived, qint64 sizeLimit);

// "too large (more than 8 MiB)"
QString tooLargeReason(qint64 sizeLimit);
// "took longer than 60 seconds"
QString deadlineReason(std::chrono::milliseconds deadline);
// "Loading ADDRESS: 1.5 MiB received"
QString loadingProgress(const QString &address, qint64 received);
