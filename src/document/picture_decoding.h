#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <limits>

// A picture decoded from the bytes of its file, or why it could not be.
struct DecodedPicture
{
    QImage image;
    // Empty when the image was decoded; otherwise in words for the user.
    QString failure;
};

// No picture may make the decoder allocate more than this, whatever its header claims.
inline constexpr int PictureAllocationLimitMiB = 128;

// A large picture shown in a smaller element keeps only the part the element shows, its top-left
// corner: a small file may unpack to hundreds of megabytes, and a page may hold a hundred of them.
inline constexpr qint64 PictureKeptWholeBytes = 16 * 1024 * 1024;

// Pictures are recognised by their content, whatever their address ends in. A picture whose
// header asks for more pixels than the allocation limit allows is refused before it is decoded:
// not every decoder keeps to the limit (a drawing is rendered at the size it names). `shown` is
// the size of the element it goes into when the element has one of its own, else empty; `room`
// what the page's pictures may still take, in bytes.
DecodedPicture decodePicture(const QByteArray &bytes, QSize shown = {},
                             qint64 room = std::numeric_limits<qint64>::max());

// What the pictures of one page may take in all once decoded.
inline constexpr qint64 PagePicturesLimitBytes = qint64(512) * 1024 * 1024;
