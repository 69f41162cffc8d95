/*
 * Turns a page's reference into the absolute, clean path of a file on this computer: a root
 * reference is first rebased on the site's folder, a link is completed to its page, and anything
 * but a local file gives nothing.
 */
#include "site/local_target.h"

#include "browser/address.h"
#include "site/site_files.h"

#include <QDir>
#include <QUrl>

bool isFromSiteRoot(const QString &reference, const QString &siteFolder)
{
    // Counts as from the site root only when siteRootPath gives something other than the
    // reference's own clean path.
    return QDir::isAbsolutePath(reference) &&
           siteRootPath(reference, siteFolder) != QDir::cleanPath(reference);
}

std::optional<QString> localTargetOf(const QString &reference, const QString &page, bool picture,
                                     const QString &siteFolder)
{
    QString address = resolveReference(
        isFromSiteRoot(reference, siteFolder) ? siteRootPath(reference, siteFolder) : reference,
        page);
    if (!picture)
        address = completePageAddress(address);
    const std::optional<QUrl> url = urlOfAddress(address);
    if (!url || !url->isLocalFile())
        return std::nullopt;
    return QDir::cleanPath(url->toLocalFile());
}
