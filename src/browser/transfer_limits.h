#pragma once

#include <QByteArray>
#include <QByteArrayList>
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

// The body of an answer as it arrives, held in the pieces it came in until it is whole. Growing one
// array would copy all that came before at every step and, for a while, hold it twice; a body of
// unknown length costs no more than the bytes that came, and never more than its limit.
class ArrivingBody
{
public:
    explicit ArrivingBody(qint64 sizeLimit) : m_sizeLimit(sizeLimit) {}

    // Adds a piece; false, and nothing held any more, once the body passes the limit.
    bool add(const QByteArray &piece);
    qint64 size() const { return m_size; }
    // How many more bytes may come before the body passes the limit.
    qint64 room() const { return m_sizeLimit - m_size; }
    // The whole body, leaving nothing held.
    QByteArray take();
    void clear();

private:
    qint64 m_sizeLimit;
    qint64 m_size = 0;
    QByteArrayList m_pieces;
};

// "too large (more than 8 MiB)"
QString tooLargeReason(qint64 sizeLimit);
// "took longer than 60 seconds"
QString deadlineReason(std::chrono::milliseconds deadline);
// "Loading ADDRESS: 1.5 MiB received"
QString loadingProgress(const QString &address, qint64 received);
