#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct Bookmark
{
    QString title;
    QString address;

    bool operator==(const Bookmark &) const = default;
};

// The XBEL bookmark format that desktop programs share: an <xbel> element holding <bookmark
// href="..."> elements, each with its <title>, possibly inside <folder> elements. Reading takes
// every bookmark in document order, folders and all; what the list holds is written flat.
struct XbelReading
{
    QList<Bookmark> bookmarks;
    // Empty when the document was read whole; otherwise why it could not be.
    QString error;
};
XbelReading readXbel(const QByteArray &document);
QByteArray writeXbel(const QList<Bookmark> &bookmarks);
