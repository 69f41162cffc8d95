#include "browser/xbel.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

void readBookmark(QXmlStreamReader &xml, QList<Bookmark> &bookmarks)
{
    Bookmark bookmark{QString(), xml.attributes().value(QLatin1String("href")).toString()};
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("title"))
            bookmark.title =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        else
            xml.skipCurrentElement();
    }
    if (!bookmark.address.isEmpty())
        bookmarks.append(bookmark);
}

// The bookmarks of the <xbel> element or of a folder, the folders' own included.
void readContainer(QXmlStreamReader &xml, QList<Bookmark> &bookmarks)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("bookmark"))
            readBookmark(xml, bookmarks);
        else if (xml.name() == QLatin1String("folder"))
            readContainer(xml, bookmarks);
        else
            xml.skipCurrentElement();
    }
}

// XML cannot hold most control characters, not even escaped: a title from a page might.
QString xmlSafe(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t code = c.unicode();
        return (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || code == 0xFFFE ||
               code == 0xFFFF;
    });
    return text;
}

} // namespace

XbelReading readXbel(const QByteArray &document)
{
    XbelReading reading;
    QXmlStreamReader xml(document);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("xbel")) {
        reading.error = xml.hasError() ? xml.errorString() : QStringLiteral("not an XBEL document");
        return reading;
    }
    readContainer(xml, reading.bookmarks);
    if (xml.hasError()) {
        reading.error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
        reading.bookmarks.clear();
    }
    return reading;
}

QByteArray writeXbel(const QList<Bookmark> &bookmarks)
{
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE xbel>"));
    xml.writeStartElement(QStringLiteral("xbel"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    for (const Bookmark &bookmark : bookmarks) {
        xml.writeStartElement(QStringLiteral("bookmark"));
        xml.writeAttribute(QStringLiteral("href"), xmlSafe(bookmark.address));
        xml.writeTextElement(QStringLiteral("title"), xmlSafe(bookmark.title));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return document;
}
