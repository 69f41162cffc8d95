#include "browser/transfer_limits.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

void appendWithinLimit(QByteArray &held, const QByteArray &arrived, qint64 sizeLimit)
{
    const qint64 needed = qint64(held.size()) + arrived.size();
    if (needed > held.capacity()) {
        const qint64 ceiling = std::max(needed, sizeLimit + 1);
        const qint64 doubled = std::max<qint64>(needed, 2 * qint64(held.capacity()));
        held.reserve(std::min(doubled, ceiling));
    }
    held.append(arrived);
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
