/*
 * Writes a page drawing as one SVG document in which each layer is clipped to its own box.
 * QSvgGenerator paints each layer through a DocumentDevice into a buffer, and that layer's stray
 * control bytes are replaced. The layer is then streamed element by element into the outer
 * document, inside a <g> that points to a clipPath written earlier in the shared <defs>. Ids in
 * each layer get a "layerN-" prefix so that ids the generator numbers alike cannot collide across
 * layers. The first layer that cannot be begun or read ends the writing with a reason, and the
 * device keeps the document as far as it was written.
 */
#include "app/layered_svg.h"

#include "app/document_device.h"
#include "app/page_drawing.h"

#include <QBuffer>
#include <QObject>
#include <QPainter>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The outer root declares both namespaces itself because copyLayer drops each layer's root
// element, and with it the declarations the generator put there.
const QString SvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString XlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");

// Page pixels are CSS pixels, 96 to the inch.
constexpr int PixelsPerInch = 96;

// One layer drawn by Qt's generator as an SVG document of its own.
QByteArray layerDocument(const PageDrawing &drawing, qsizetype layer)
{
    // The whole layer document is gathered in memory, because copyLayer parses it as one piece.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // Size and view box are both in page pixels, so one unit inside a layer is one page pixel, the
    // same unit as the outer root's viewBox.
    generator.setResolution(PixelsPerInch);
    generator.setSize(drawing.size());
    generator.setViewBox(QRect(QPoint(0, 0), drawing.size()));
    DocumentDevice device(generator);
    QPainter painter;
    // An empty result is what writeLayeredSvg checks to report that the SVG could not be started.
    if (!painter.begin(&device))
        return {};
    drawing.paintLayer(painter, layer, PageDrawing::Output::Document);
    painter.end();
    // The generator writes a caption's control characters as they are, which XML does not allow;
    // in UTF-8 their bytes are never part of another character.
    QByteArray svg = buffer.data();
    // Only bytes 0x00 to 0x1F other than tab, newline and carriage return change; with a signed
    // char, bytes from 0x80 up are negative and fail the first test. For example 0x07 becomes '?',
    // and the length stays the same.
    for (char &byte : svg) {
        if (byte >= 0 && byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            byte = '?';
    }
    return svg;
}

// An attribute's value with the layer's ids renamed, so that the gradients of two layers, which
// the generator numbers alike, stay apart.
QString renamed(const QXmlStreamAttribute &attribute, const QString &prefix)
{
    // With prefix "layer2-": id "linear0" becomes "layer2-linear0", href "#linear0" becomes
    // "#layer2-linear0", and fill "url(#linear0)" becomes "url(#layer2-linear0)". name() is the
    // local name, so xlink:href is matched too. A value without "url(#" is returned unchanged.
    QString value = attribute.value().toString();
    if (attribute.name() == QLatin1String("id"))
        return prefix + value;
    if (attribute.name() == QLatin1String("href") && value.startsWith(QLatin1Char('#')))
        return QLatin1Char('#') + prefix + value.mid(1);
    return value.replace(QLatin1String("url(#"), QLatin1String("url(#") + prefix);
}

// Copies what the root of a layer's document holds, but its title and description, into the
// writer. Returns why the layer's document could not be read, or nothing.
std::optional<QString> copyLayer(const QByteArray &layer, const QString &prefix,
                                 QXmlStreamWriter &out)
{
    QXmlStreamReader in(layer);
    // Depth counts the open elements. Depth 1 is the layer's root svg, which is dropped together
    // with its attributes; everything from depth 2 down is copied.
    int depth = 0;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1)
                break;
            // skipCurrentElement consumes everything up to the matching end tag, so no EndElement
            // for it comes back here, and the depth is undone by hand.
            if (depth == 2 &&
                (in.name() == QLatin1String("title") || in.name() == QLatin1String("desc"))) {
                in.skipCurrentElement();
                --depth;
                break;
            }
            out.writeStartElement(in.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : in.attributes())
                out.writeAttribute(attribute.qualifiedName().toString(),
                                   renamed(attribute, prefix));
            break;
        case QXmlStreamReader::EndElement:
            // The root's own end tag is not written, so the <g> the caller opened stays balanced.
            if (depth > 1)
                out.writeEndElement();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text directly inside the root, such as whitespace between its children, is dropped;
            // text within copied elements is kept.
            if (depth > 1)
                out.writeCharacters(in.text().toString());
            break;
        default:
            break;
        }
    }
    // A malformed or truncated layer gives the reader's message. Whatever was already copied stays
    // in the writer.
    if (in.hasError())
        return in.errorString();
    return std::nullopt;
}

} // namespace

std::optional<QString> writeLayeredSvg(const PageDrawing &drawing, const QString &title,
                                       const QString &description, QIODevice &device)
{
    const QSize size = drawing.size();
    QXmlStreamWriter out(&device);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("svg"));
    out.writeDefaultNamespace(SvgNamespace);
    out.writeNamespace(XlinkNamespace, QStringLiteral("xlink"));
    out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    out.writeAttribute(QStringLiteral("width"), QString::number(size.width()));
    out.writeAttribute(QStringLiteral("height"), QString::number(size.height()));
    out.writeAttribute(QStringLiteral("viewBox"),
                       QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
    out.writeCharacters(QStringLiteral("\n"));
    out.writeTextElement(QStringLiteral("desc"), description);
    out.writeTextElement(QStringLiteral("title"), title);
    out.writeCharacters(QStringLiteral("\n"));

    // One clipPath per layer, with ids box0, box1 and so on. These cannot equal a prefixed layer
    // id, since those begin with "layer".
    out.writeStartElement(QStringLiteral("defs"));
    for (qsizetype layer = 0; layer < drawing.layerCount(); ++layer) {
        const QRect box = drawing.layerBox(layer);
        out.writeStartElement(QStringLiteral("clipPath"));
        out.writeAttribute(QStringLiteral("id"), QStringLiteral("box%1").arg(layer));
        out.writeEmptyElement(QStringLiteral("rect"));
        out.writeAttribute(QStringLiteral("x"), QString::number(box.x()));
        out.writeAttribute(QStringLiteral("y"), QString::number(box.y()));
        out.writeAttribute(QStringLiteral("width"), QString::number(box.width()));
        out.writeAttribute(QStringLiteral("height"), QString::number(box.height()));
        out.writeEndElement();
    }
    out.writeEndElement();
    out.writeCharacters(QStringLiteral("\n"));

    // Layers are written in order, and SVG paints in document order, so a later layer covers an
    // earlier one where they overlap.
    for (qsizetype layer = 0; layer < drawing.layerCount(); ++layer) {
        const QByteArray document = layerDocument(drawing, layer);
        // Returning here leaves the root and any earlier groups unclosed in the device.
        if (document.isEmpty())
            return QObject::tr("the SVG could not be started");
        out.writeStartElement(QStringLiteral("g"));
        out.writeAttribute(QStringLiteral("clip-path"), QStringLiteral("url(#box%1)").arg(layer));
        if (const std::optional<QString> failure =
                copyLayer(document, QStringLiteral("layer%1-").arg(layer), out))
            return QObject::tr("the SVG could not be made: %1").arg(*failure);
        out.writeEndElement();
        out.writeCharacters(QStringLiteral("\n"));
    }
    out.writeEndElement();
    out.writeEndDocument();
    // The writer flags an error when a write to the device fails, and the device's own message is
    // then the reason given.
    if (out.hasError())
        return device.errorString();
    return std::nullopt;
}
