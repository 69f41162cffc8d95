/*
 * Resolves a page's reference as usual, except on a local page. There a full path is looked up
 * under the page's site folder, and the plain resolution is used only when the site lacks that
 * file and the plain resolution exists.
 */
#include "browser/site_reference.h"

#include "browser/address.h"
#include "site/site_files.h"

#include <QDir>
#include <QFileInfo>

QString resolveSiteReference(const QString &reference, const QString &pageAddress)
{
    const QString resolved = resolveReference(reference, pageAddress);
    const QString path = splitLink(reference).page;
    if (!QDir::isAbsolutePath(path) || isNetworkPath(path) ||
        kindOfAddress(pageAddress) != AddressKind::Local)
        return resolved;
    const std::optional<QUrl> page = urlOfAddress(pageAddress);
    if (!page)
        return resolved;
    const QString fromSite = siteRootPath(path, siteFolderOfPage(page->toLocalFile()));
    if (!QFileInfo::exists(fromSite) && QFileInfo::exists(resolved))
        return resolved;
    return fromSite;
}
