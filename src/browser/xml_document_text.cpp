/*
 * Reads the bytes of an XML document as text and remembers how they were encoded, so the text can
 * be written back the same way. decodeXmlDocument picks the encoding in this order: a byte order
 * mark or a UTF-16/UTF-32 pattern of "<", then the encoding the declaration names, then UTF-8. It
 * also records whether a mark was present. XmlEncoding::encode writes the mark again when one was
 * recorded. escapedXml asks holdsAnyCharacter whether characters beyond ASCII must become
 * character references.
 */
#include "browser/xml_document_text.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Looks texts up under the "XbelDocument" context, so they are translated alongside that
// document's other messages.
QString tr(const char *text)
{
    return QCoreApplication::translate("XbelDocument", text);
}

} // namespace

// An encoding known only by name has no enum value, so it counts as ASCII-only here, just like
// Latin-1 and the system encoding.
bool XmlEncoding::holdsAnyCharacter() const
{
    return encoding && *encoding != QStringConverter::Latin1 &&
           *encoding != QStringConverter::System;
}

// An unknown name gives an invalid encoder, and a character the encoding cannot hold sets the
// error flag; both cases return nothing instead of partial bytes.
std::optional<QByteArray> XmlEncoding::encode(const QString &text) const
{
    const QStringConverter::Flags flags =
        byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default;
    QStringEncoder encoder =
        encoding ? QStringEncoder(*encoding, flags) : QStringEncoder(name.constData(), flags);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return std::nullopt;
    return bytes;
}

XmlDocumentText decodeXmlDocument(const QByteArray &bytes)
{
    XmlDocumentText decoded;
    XmlEncoding &encoding = decoded.encoding;
    // This yields an encoding only when a byte order mark or a UTF-16/UTF-32 pattern of "<" is
    // found; plain 8-bit data leaves it empty.
    encoding.encoding = QStringConverter::encodingForData(bytes, u'<');
    if (!encoding.encoding) {
        // Only the first 256 bytes are searched, read as Latin-1, and the declaration must open
        // the data; for example, encoding='ISO-8859-1' captures the name ISO-8859-1.
        static const QRegularExpression declared(
            QStringLiteral("^<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
        const QRegularExpressionMatch match = declared.match(QString::fromLatin1(bytes.left(256)));
        encoding.name = match.hasMatch() ? match.captured(1).toLatin1() : QByteArray("UTF-8");
        // A name Qt cannot map stays empty here, and the decoder below is then built from the name
        // itself.
        encoding.encoding = QStringConverter::encodingForName(encoding.name.constData());
    }
    // After a detected byte order mark the name is empty, so messages use Qt's name for the
    // detected encoding.
    const QByteArray shownName = encoding.name.isEmpty()
                                     ? QByteArray(QStringConverter::nameForEncoding(
                                           encoding.encoding.value_or(QStringConverter::Utf8)))
                                     : encoding.name;
    // ConvertInitialBom keeps the mark in the text as U+FEFF, so the check below can record it and
    // remove it.
    QStringDecoder decoder =
        encoding.encoding
            ? QStringDecoder(*encoding.encoding, QStringConverter::Flag::ConvertInitialBom)
            : QStringDecoder(encoding.name.constData(), QStringConverter::Flag::ConvertInitialBom);
    if (!decoder.isValid()) {
        decoded.error = tr("its encoding %1 is not known").arg(QString::fromLatin1(shownName));
        return decoded;
    }
    decoded.text = decoder.decode(bytes);
    if (decoder.hasError()) {
        decoded.error = tr("it holds bytes that are not %1").arg(QString::fromLatin1(shownName));
        // Cleared so that a caller never works on half-decoded text.
        decoded.text.clear();
        return decoded;
    }
    if (decoded.text.startsWith(QChar(0xFEFF))) {
        encoding.byteOrderMark = true;
        decoded.text.remove(0, 1);
    }
    return decoded;
}

QString escapedXml(const QString &text, bool attribute, const XmlEncoding &encoding)
{
    const bool asciiOnly = !encoding.holdsAnyCharacter();
    QString out;
    out.reserve(text.size());
    // Iterating by code point turns a character outside the BMP into one reference, e.g. U+1F600
    // becomes "&#x1f600;" and not two surrogate references.
    for (const char32_t code : text.toUcs4()) {
        switch (code) {
        case U'&':
            out += QLatin1String("&amp;");
            continue;
        case U'<':
            out += QLatin1String("&lt;");
            continue;
        case U'>':
            out += QLatin1String("&gt;");
            continue;
        case U'"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            continue;
        case U'\t':
        case U'\n':
        case U'\r':
            // Reading would turn these into plain spaces in an attribute, and a lone carriage
            // return into a line feed anywhere.
            if (attribute || code == U'\r') {
                // Decimal references, e.g. a tab becomes "&#9;" and a carriage return "&#13;".
                out += QStringLiteral("&#%1;").arg(uint(code));
                continue;
            }
            break;
        default:
            break;
        }
        // Above 0x7E everything, including DEL, becomes a lowercase hex reference when only ASCII
        // is safe, e.g. é (0xE9) becomes "&#xe9;".
        if (asciiOnly && code > 0x7E)
            out += QStringLiteral("&#x%1;").arg(uint(code), 0, 16);
        else
            out += QString::fromUcs4(&code, 1);
    }
    return out;
}
