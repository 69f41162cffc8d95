/*
 * Downloads pages through the web cache as a PageSource asks, falls back to the cache's copy when
 * the server fails, and reads and writes the temporary page file. Each download sets the shared
 * network's cache use just before DownloadPage and puts it back to Revalidate just after, so later
 * downloads revalidate unless they set otherwise. pictureUse then derives the pictures' cache use
 * from how their page came.
 */
#include "browser/page_download.h"

#include "browser/address.h"
#include "browser/inet.h"
#include "browser/module1.h"
#include "page/whole_file.h"

#include <QFile>
#include <QLocale>

namespace {

// Revalidate breaks out to the common return, which also takes any value outside the enum.
CacheUse pageUse(PageSource source)
{
    switch (source) {
    case PageSource::Reload:
        return CacheUse::Reload;
    case PageSource::Offline:
        return CacheUse::OnlyCache;
    case PageSource::Revalidate:
        break;
    }
    return CacheUse::Revalidate;
}

std::optional<QDateTime> dateOfCopy(const TransferResult &copy, const QString &address)
{
    // The address the transfer ended at, when it gave one, names the cached entry. A copy with no
    // stored date is dated now.
    const QString stored = copy.finalAddress.isEmpty() ? address : copy.finalAddress;
    return WebCache::copyDate(QUrl(stored)).value_or(QDateTime::currentDateTime());
}

} // namespace

PageDownload downloadThroughCache(Inet &transfer, QString &address, const QString &directory,
                                  const QString &fileName, PageSource source)
{
    CachedNetwork &network = transfer.network();
    PageDownload page;
    // Cleared first, so that lastAnsweredFromCache and lastError, read right after the download,
    // describe this download and not an earlier one.
    network.forgetLastReply();
    network.setUse(pageUse(source));
    page.transfer = DownloadPage(transfer, address, directory, fileName);
    const bool fromCache = network.lastAnsweredFromCache();
    const QNetworkReply::NetworkError error = network.lastError();
    network.setUse(CacheUse::Revalidate);

    // Offline never falls back, because the cache was the only source. A page the cache lacks is
    // then reported as not kept for reading offline rather than as not found.
    if (source == PageSource::Offline) {
        if (page.transfer.ok())
            page.offlineCopy = dateOfCopy(page.transfer, address);
        else if (error == QNetworkReply::ContentNotFoundError)
            page.transfer.reason = Inet::tr("not kept for reading offline");
        return page;
    }
    page.unchanged = page.transfer.ok() && fromCache;
    if (page.transfer.status != TransferResult::Status::Failed || !copyMayStandIn(error))
        return page;

    // A copy of the address goes in, so the caller's address stays as the first attempt left it.
    // If the cache has no copy either, the first failure is returned.
    QString again = address;
    network.setUse(CacheUse::OnlyCache);
    const TransferResult copy = DownloadPage(transfer, again, directory, fileName);
    network.setUse(CacheUse::Revalidate);
    if (copy.ok()) {
        page.transfer = copy;
        page.offlineCopy = dateOfCopy(copy, address);
    }
    return page;
}

TransferResult downloadCachedCopy(Inet &transfer, QString &address, const QString &directory,
                                  const QString &fileName)
{
    address = completePageAddress(address);
    const std::optional<QUrl> url = urlOfAddress(address);
    if (!url || url->isLocalFile() || !WebCache::holds(*url))
        return transferFailure(Inet::tr("not in the cache"));
    CachedNetwork &network = transfer.network();
    network.setUse(CacheUse::OnlyCache);
    TransferResult copy = DownloadPage(transfer, address, directory, fileName);
    network.setUse(CacheUse::Revalidate);
    return copy;
}

std::optional<QByteArray> readTemporaryPage(const QString &directory, const QString &fileName)
{
    QFile file(directory + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void writeTemporaryPage(const QString &directory, const QString &fileName,
                        const std::optional<QByteArray> &bytes)
{
    const QString path = directory + QLatin1Char('/') + fileName;
    // No bytes puts the file back to absent by removing it.
    if (!bytes) {
        QFile::remove(path);
        return;
    }
    writeWholeFile(path, *bytes);
}

CacheUse pictureUse(const PageDownload &page, PageSource source, bool reload)
{
    // Checked in this order, so a page had from the cache keeps its pictures to the cache even on
    // Reload. An unchanged page gives PreferCache without reload and Revalidate with it.
    if (source == PageSource::Offline || page.offlineCopy)
        return CacheUse::OnlyCache;
    if (source == PageSource::Reload)
        return CacheUse::Reload;
    if (page.unchanged && !reload)
        return CacheUse::PreferCache;
    return CacheUse::Revalidate;
}

QString offlineCopyMessage(const QDateTime &date)
{
    return Inet::tr("Offline copy from %1")
        .arg(QLocale().toString(date.toLocalTime(), QLocale::ShortFormat));
}
