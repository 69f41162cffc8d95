#include "browser/transfer_limits.h"

#include <QCoreApplication>
#include <QLocale>

#ifdef __GLIBC__
#include <malloc.h>
#endif

bool ArrivingBody::add(const QByteArray &piece)
{
    if (piece.size() > room()) {
        clear();
        m_size = m_sizeLimit + 1;
        return false;
    }
    // Small pieces (a server that sends a byte at a time) are gathered, so that the list itself
    // stays short.
    constexpr qsizetype GatheredSize = 64 * 1024;
    if (!m_pieces.isEmpty() && m_pieces.constLast().size() < GatheredSize)
        m_pieces.last().append(piece);
    else if (!piece.isEmpty())
        m_pieces.append(piece);
    m_size += piece.size();
    return true;
}

QByteArray ArrivingBody::take()
{
    QByteArray whole = m_pieces.size() == 1 ? m_pieces.constFirst() : m_pieces.join();
    clear();
    return whole;
}

void ArrivingBody::clear()
{
    const bool large = m_size > ReplyReadBufferSize;
    m_pieces = QByteArrayList();
    m_size = 0;
    // The C library keeps freed pieces for later allocations rather than giving them back; after
    // a body of megabytes that stays for the life of the program unless it is asked for.
#ifdef __GLIBC__
    if (large)
        malloc_trim(0);
#endif
}

QString tooLargeReason(qint64 sizeLimit)
{
    const qint64 mebibyte = 1024 * 1024;
    if (sizeLimit >= mebibyte && sizeLimit % mebibyte == 0)
        return QCoreApplication::translate("Fetch", "too large (more than %1 MiB)")
            .arg(sizeLimit / mebibyte);
    return QCoreApplication::translate("Fetch", "too large (more than %1 bytes)").arg(sizeLimit);
}

QString deadlineReason(std::chrono::milliseconds deadline)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline).count();
    if (seconds == 1)
        return QCoreApplication::translate("Fetch", "took longer than a second");
    if (seconds > 1)
        return QCoreApplication::translate("Fetch", "took longer than %1 seconds").arg(seconds);
    return QCoreApplication::translate("Fetch", "took longer than %1 ms").arg(deadline.count());
}

QString loadingProgress(const QString &address, qint64 received)
{
    return QCoreApplication::translate("Form1", "Loading %1: %2 received")
        .arg(address, QLocale().formattedDataSize(received));
}
