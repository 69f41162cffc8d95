/*
 * Reads a page file for drawing without a window and loads the pictures it shows from disk.
 * readPageFileContent turns a missing, unreadable or lineless file into an error. Otherwise it
 * keeps the page, adds a warning when the page was read only in part, and hands the reading to
 * loadPictures. loadPictures takes the picture requests in order and decodes each local picture
 * within whatever is left of PagePicturesLimitBytes, so earlier pictures shrink what later ones
 * may use. Every picture left out becomes a warning keyed by its place.
 */
#include "app/page_file_content.h"

#include "browser/address.h"
#include "browser/fetch.h"
#include "browser/inet.h"
#include "browser/site_reference.h"
#include "document/picture_decoding.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "page/value_forms.h"

#include <QFileInfo>
#include <QObject>

#include <cmath>

namespace {

// The size a picture element shows its image in, as the window decodes it for: its own size when
// it has one, else nothing.
QSize shownSize(const PictureBlock &picture)
{
    // A zero, negative, NaN or infinite side gives an empty QSize, which decodePicture receives in
    // place of a size.
    if (picture.width <= 0 || picture.height <= 0 || !std::isfinite(picture.width) ||
        !std::isfinite(picture.height))
        return {};
    // The cap of a million keeps the int conversion from overflowing; 120.2 by 80 becomes 121 by
    // 80.
    return QSize(int(std::ceil(std::min(picture.width, 1e6f))),
                 int(std::ceil(std::min(picture.height, 1e6f))));
}

// Why a picture is not drawn whose reference is neither a file nor a web address: its scheme is
// not one pictures are read from, or it is no address at all. A long reference, as a data:
// address holding a whole picture is, is cut short.
QString notAnAddress(const QString &what, const QString &reference)
{
    constexpr qsizetype LongestShown = 60;
    // A reference of 100 characters shows its first 57 and "...", 60 in all.
    const QString shown = reference.size() > LongestShown
                              ? reference.left(LongestShown - 3) + QStringLiteral("...")
                              : reference;
    // Trimming keeps leading spaces from hiding the scheme.
    const QString scheme = QUrl(reference.trimmed()).scheme();
    if (scheme.isEmpty())
        return QObject::tr("%1 not shown: no address of a picture").arg(what.arg(shown));
    return QObject::tr("%1 not shown: pictures at %2: addresses are not drawn")
        .arg(what.arg(shown), scheme.toLower());
}

// Loads the pictures the page shows into its content, each as the window would show it.
void loadPictures(const QString &path, const PageReading &reading, PageFileContent &file)
{
    PageContent &content = file.content;
    // Bytes of the images kept so far; only successful decodes add to it.
    qint64 held = 0;
    for (const PictureRequest &request : reading.pictureRequests) {
        const bool background = request.target == QLatin1String("WORK");
        const std::optional<qint16> slot = ValueForms::readWholeNumber(request.target);
        // Requests for slots out of range or not shown are dropped without a warning, as
        // makeElement makes no widget for them.
        if (!background &&
            (!slot || *slot < 1 || *slot > Page::SlotCount || !content.page.picture(*slot).shown))
            continue;
        const QString place =
            background
                ? QStringLiteral("Page")
                : QStringLiteral("%1 %2").arg(kindName(ElementKind::Picture), request.target);
        const QString what =
            background ? QObject::tr("background picture %1") : QObject::tr("picture %1");
        const QString address =
            resolveSiteReference(request.reference, QFileInfo(path).absoluteFilePath());
        const std::optional<QUrl> url = urlOfAddress(address);
        if (!url) {
            file.warnings.append({place, notAnAddress(what, request.reference)});
            continue;
        }
        if (!url->isLocalFile()) {
            file.warnings.append(
                {place, QObject::tr("%1 not fetched: pictures on the web are not drawn")
                            .arg(what.arg(url->toString()))});
            continue;
        }
        const QString picturePath = url->toLocalFile();
        const TransferResult bytes = readLocalFile(*url, Inet::PictureSizeLimit);
        DecodedPicture decoded;
        // When the read fails nothing is decoded, and the read's reason becomes the failure below.
        if (bytes.ok())
            decoded = decodePicture(bytes.bytes,
                                    background ? QSize() : shownSize(content.page.picture(*slot)),
                                    PagePicturesLimitBytes - held);
        const QString failure = bytes.ok() ? decoded.failure : bytes.reason;
        if (!failure.isEmpty()) {
            file.warnings.append(
                {place, QObject::tr("%1 not shown: %2").arg(what.arg(picturePath), failure)});
            continue;
        }
        held += decoded.image.sizeInBytes();
        if (background)
            content.background = decoded.image;
        else
            content.pictures.at(std::size_t(*slot - 1)) = decoded.image;
    }
}

} // namespace

PageFileContent readPageFileContent(const QString &path)
{
    PageFileContent file;
    const PageFileReading pageFile = readPageFile(path);
    // Missing while the path exists means something other than a regular file, such as a folder.
    if (pageFile.status == PageFileReading::Status::Missing) {
        file.error = QFileInfo::exists(path) ? QObject::tr("not a regular file")
                                             : QObject::tr("no such file");
        return file;
    }
    if (pageFile.status == PageFileReading::Status::Unreadable) {
        file.error = pageFile.error;
        return file;
    }
    if (!pageFile.text.hasPageLines()) {
        file.error = QObject::tr("holds no page lines");
        return file;
    }
    const PageReading reading = readPage(pageFile.text);
    // Set as soon as the text holds page lines, even when reading stopped early.
    file.read = true;
    file.content.page = reading.page;
    if (!reading.complete)
        file.warnings.append(
            {reading.stoppedAt,
             QObject::tr("%1; the page is drawn as far as Quorvane shows it").arg(reading.reason)});
    loadPictures(path, reading, file);
    return file;
}
