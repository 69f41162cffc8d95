/*
 * Gathers the pictures a page shows and saves the ones with relative references beside a page
 * file. shownPictures collects the background and each shown picture element, each reference once.
 * picturesToSaveBeside maps each reference to the file pictureFileBeside names, skips files
 * already there, and encodes the rest. savePageWithPictures then writes the page and those encoded
 * files in one writeSiteFiles call.
 */
#include "app/page_pictures.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "document/page_document.h"
#include "editor/picture_reference.h"

#include "site/site_write_journal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSet>

QList<ShownPicture> shownPictures(const PageWindow &window)
{
    QList<ShownPicture> pictures;
    QSet<QString> named;
    const auto add = [&](const QString &reference, const QImage &image) {
        // The first image for a reference wins, so the background, added first, takes precedence
        // over an element naming the same picture.
        if (reference.isEmpty() || image.isNull() || named.contains(reference))
            return;
        named.insert(reference);
        pictures.append({reference, image});
    };
    // The background's reference is the canvas's tag.
    add(window.canvas()->tag(), window.canvas()->picture());
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        const ElementPicture *picture = window.picture(slot);
        if (!picture->isHidden())
            add(window.document().page().picture(slot).source, picture->image());
    }
    return pictures;
}

std::optional<QString> pictureFileBeside(const QString &pageFile, const QString &reference)
{
    if (!isRelativeReference(reference))
        return std::nullopt;
    const QString folder = QDir::cleanPath(QFileInfo(pageFile).absolutePath());
    // The same rule the loader's picture requests follow for a page of this computer.
    const QString file = QDir::cleanPath(resolveReference(reference, pageFile));
    // Only a file strictly under the page's folder passes: with the page in /site, a reference
    // resolving to /site/img/a.png passes, and one resolving to /a.png does not.
    if (!file.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    return file;
}

namespace {

// The picture in the format its name gives when Qt writes that format; otherwise as PNG, which the
// program reads by its content whatever the name says.
std::optional<QByteArray> encodedPicture(const QImage &image, const QString &file)
{
    const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
    // A suffix of JPG is lowered to jpg; a suffix Qt cannot write, or no suffix at all, falls back
    // to PNG.
    const QByteArray format =
        QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format.constData())) {
        // When the named format fails, the partial bytes are dropped and PNG is tried before
        // giving up.
        buffer.seek(0);
        bytes.clear();
        if (!image.save(&buffer, "PNG"))
            return std::nullopt;
    }
    return bytes;
}

// Whether something other than a folder stands where a folder of the file must be, between the
// page's folder and the file: such a picture cannot be saved, and the page is saved without it.
bool blockedFolder(const QString &pageFile, const QString &file)
{
    const QString top = QDir::cleanPath(QFileInfo(pageFile).absolutePath());
    // Checks each folder from the file's own up to, but not including, the page's: for
    // /site/a/b/c.png under /site it looks at /site/a/b, then /site/a.
    for (QString folder = QFileInfo(file).path(); folder.startsWith(top + QLatin1Char('/'));
         folder = QFileInfo(folder).path()) {
        const QFileInfo info(folder);
        if (info.exists() && !info.isDir())
            return true;
    }
    return false;
}

} // namespace

PicturesBeside picturesToSaveBeside(const QString &pageFile, const QList<ShownPicture> &pictures)
{
    PicturesBeside beside;
    for (const ShownPicture &picture : pictures) {
        const std::optional<QString> file = pictureFileBeside(pageFile, picture.reference);
        // A file already there is left alone and not listed in notSaved; a reference outside the
        // page's folder is skipped the same way.
        if (!file || QFileInfo::exists(*file))
            continue;
        const std::optional<QByteArray> bytes =
            blockedFolder(pageFile, *file) ? std::nullopt : encodedPicture(picture.image, *file);
        if (bytes)
            beside.files.append({*file, std::nullopt, *bytes, std::nullopt});
        else
            beside.notSaved << picture.reference;
    }
    return beside;
}

std::optional<QString> savePageWithPictures(const QString &pageFile, const QByteArray &bytes,
                                            const QList<FileChange> &pictures)
{
    const QString path = QDir::cleanPath(QFileInfo(pageFile).absoluteFilePath());
    FileChange page{path, std::nullopt, bytes, std::nullopt};
    // An existing page's content hash and permissions go along with its new bytes; a new page has
    // neither.
    if (QFileInfo::exists(path)) {
        QFile file(path);
        // An unreadable existing page stops the save before anything is written.
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        page.before = contentHash(file.readAll());
        page.permissions = file.permissions();
    }
    // The page goes first, then the pictures, all written under the page's folder as one set.
    const std::optional<SiteWriteFailure> failure = writeSiteFiles(
        QFileInfo(path).absolutePath(), QList<FileChange>{page} + pictures,
        QStringLiteral("saving %1 with its pictures").arg(QFileInfo(path).fileName()));
    if (failure)
        return failure->reason;
    return std::nullopt;
}
