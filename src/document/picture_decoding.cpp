/*
 * Decodes the bytes of a picture file into a QImage, or gives a translated reason it could not.
 * The checks run in order: empty bytes, a format the reader cannot read, a header size beyond the
 * allocation limit, and then the size that would be kept against `room`. Only after these is the
 * picture read, and only its top-left part when it is large and shown smaller.
 */
#include "document/picture_decoding.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace {

QString tr(const char *text)
{
    // Messages are looked up under the Form1 translation context.
    return QCoreApplication::translate("Form1", text);
}

} // namespace

DecodedPicture decodePicture(const QByteArray &bytes, QSize shown, qint64 room)
{
    if (bytes.isEmpty())
        return {{}, tr("the file is empty")};
    // The limit is set on QImageReader as a whole, so it applies to every reader in the process.
    QImageReader::setAllocationLimit(PictureAllocationLimitMiB);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {{}, tr("not a picture in a format this program reads")};
    const QSize size = reader.size();
    constexpr qint64 BytesPerPixel = 4;
    // At four bytes per pixel, 8192 x 4096 comes to exactly 128 MiB and passes, while 8193 x 4096
    // is refused.
    if (size.isValid() && qint64(size.width()) * size.height() * BytesPerPixel >
                              qint64(PictureAllocationLimitMiB) * 1024 * 1024)
        return {{}, tr("too large to show (%1 x %2 pixels)").arg(size.width()).arg(size.height())};
    // Example: 4000 x 3000 takes 48000000 bytes, more than 16 MiB. Shown at 800 x 600, only the
    // top-left 800 x 600 is kept.
    const bool keptInPart =
        size.isValid() && !shown.isEmpty() &&
        qint64(size.width()) * size.height() * BytesPerPixel > PictureKeptWholeBytes &&
        (shown.width() < size.width() || shown.height() < size.height());
    const QSize kept = keptInPart ? shown.boundedTo(size) : size;
    // `room` is checked against the kept size, so a clipped picture counts only its part, while
    // the message reports the full size.
    if (kept.isValid() && qint64(kept.width()) * kept.height() * BytesPerPixel > room)
        return {{},
                tr("too large to show with the page's other pictures (%1 x %2 pixels)")
                    .arg(size.width())
                    .arg(size.height())};
    if (keptInPart)
        reader.setClipRect(QRect(QPoint(0, 0), kept));
    DecodedPicture decoded;
    decoded.image = reader.read();
    // A null image after reading is reported as damaged, with the reader's own reason when it
    // gives one.
    if (decoded.image.isNull()) {
        const QString reason = reader.errorString();
        decoded.failure = reason.isEmpty() ? tr("the picture is damaged")
                                           : tr("the picture is damaged (%1)").arg(reason);
    }
    return decoded;
}
