#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <optional>

// How the text of an XML document was encoded, so that it can be written back alike: a byte
// order mark or the UTF-16 and UTF-32 patterns of "<" first, then the encoding the XML
// declaration names, else UTF-8.
struct XmlEncoding
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::Utf8;
    // The name the declaration gave, for an encoding Qt knows only by name.
    QByteArray name;
    bool byteOrderMark = false;

    // Whether every character can be written as it is; otherwise only ASCII can.
    bool holdsAnyCharacter() const;
    // The text in this encoding; nothing when some character cannot be written in it.
    std::optional<QByteArray> encode(const QString &text) const;
};

struct XmlDocumentText
{
    QString text;
    XmlEncoding encoding;
    // Why the bytes cannot be read as text; empty when they could.
    QString error;
};

XmlDocumentText decodeXmlDocument(const QByteArray &bytes);

// The text escaped as the content of an element, or as the value of an attribute in double
// quotes. Characters beyond ASCII become character references unless the encoding holds them.
QString escapedXml(const QString &text, bool attribute, const XmlEncoding &encoding);
