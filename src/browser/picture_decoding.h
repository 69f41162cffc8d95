#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture decoded from the bytes of its file, or why it could not be.
struct DecodedPicture
{
    QImage image;
    // Empty when the image was decoded; otherwise in words for the user.
    QString failure;
};

// No picture may make the decoder allocate more than this, whatever its header claims.
inline constexpr int PictureAllocationLimitMiB = 128;

// Pictures are recognised by their content, whatever their address ends in. A picture whose
// header asks for more pixels than the allocation limit allows is refused before it is decoded:
// not every decoder keeps to the limit (a drawing is rendered at the size it names).
DecodedPicture decodePicture(const QByteArray &bytes);
