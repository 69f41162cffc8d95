/*
 * Resolves a picture reference against its page. An absolute path on a local page is first looked
 * for under the page's site folder.
 */
#include "browser/picture_address.h"

#include "browser/address.h"
#include "site/site_files.h"

#include <QDir>
#include <QFileInfo>

QString resolvePictureReference(const QString &reference, const QString &pageAddress)
{
    const QString resolved = resolveReference(reference, pageAddress);
    if (!QDir::isAbsolutePath(reference) || kindOfAddress(pageAddress) != AddressKind::Local)
        return resolved;
    const std::optional<QUrl> page = urlOfAddress(pageAddress);
    if (!page)
        return resolved;
    const QString fromSite = siteRootPath(reference, siteFolderOfPage(page->toLocalFile()));
    // The site-folder path wins unless it is not a file and the plainly resolved path is.
    if (!QFileInfo(fromSite).isFile() && QFileInfo(resolved).isFile())
        return resolved;
    return fromSite;
}
