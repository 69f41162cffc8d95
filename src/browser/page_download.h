#pragma once

#include "browser/fetch.h"
#include "browser/web_cache.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Inet;

// How a page is to be had.
enum class PageSource
{
    Revalidate, // a cached copy is asked about and used when unchanged
    Reload,     // from the server, whatever the cache holds
    Offline,    // from the cache only
};

struct PageDownload
{
    TransferResult transfer;
    // The server confirmed the cached copy: nothing new was downloaded.
    bool unchanged = false;
    // When the cache's copy was shown because the server could not be reached, or when working
    // offline: the date of that copy.
    std::optional<QDateTime> offlineCopy;
};

// Downloads the page as DownloadPage does, through the cache as the source says. When the server
// cannot be reached or fails (see copyMayStandIn) and the cache holds the page, its copy is
// downloaded instead.
PageDownload downloadThroughCache(Inet &transfer, QString &address, const QString &directory,
                                  const QString &fileName, PageSource source);

// The cache's copy of a page at an http or https address, downloaded as DownloadPage does
// without asking the server; fails at once when the cache holds none.
TransferResult downloadCachedCopy(Inet &transfer, QString &address, const QString &directory,
                                  const QString &fileName);

// What the temporary page file holds, none when there is no such file; and the file put back to
// what it held (removed for none).
std::optional<QByteArray> readTemporaryPage(const QString &directory, const QString &fileName);
void writeTemporaryPage(const QString &directory, const QString &fileName,
                        const std::optional<QByteArray> &bytes);

// How the pictures of a page downloaded so are to be had: from the cache when the page was
// unchanged or offline, revalidated when the page is new or reloaded, from the server when the
// page was.
CacheUse pictureUse(const PageDownload &page, PageSource source, bool reload);

// "Offline copy from DATE", for the status bar.
QString offlineCopyMessage(const QDateTime &date);
