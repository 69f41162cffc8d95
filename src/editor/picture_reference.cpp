/*
 * Turns a chosen picture file into the text a page stores for it, and decides what a stored
 * picture reference is read against; the last two functions sort addresses with kindOfAddress.
 */
#include "editor/picture_reference.h"

#include "browser/address.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString pictureReference(const QString &pictureFile, const QString &pageFile)
{
    const QString fullPath = QDir::cleanPath(QFileInfo(pictureFile).absoluteFilePath());
    if (pageFile.isEmpty())
        return fullPath;
    const QString relative = QDir(QFileInfo(pageFile).absolutePath()).relativeFilePath(fullPath);
    // For a page in /site, /site/pictures/logo.png gives "pictures/logo.png", while /other/a.png
    // gives "../other/a.png" and so falls back to the full path.
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")))
        return fullPath;
    return relative;
}

bool isRelativeReference(const QString &reference)
{
    const QString text = reference.trimmed();
    return !text.isEmpty() && kindOfAddress(text) == AddressKind::Network &&
           QUrl(text).scheme().isEmpty() && !text.startsWith(QLatin1Char('/')) &&
           !text.startsWith(QLatin1Char('\\'));
}

QString pictureBaseFor(const QString &reference, const QString &pageAddress,
                       const QString &pageFile)
{
    const bool fromTheWeb = kindOfAddress(pageAddress) == AddressKind::Network;
    // A page with no file always answers with its address, which may itself be empty.
    if (pageFile.isEmpty() || (fromTheWeb && isRelativeReference(reference)))
        return pageAddress;
    return pageFile;
}
