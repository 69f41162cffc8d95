#include "app/page_output.h"

#include "app/document_device.h"
#include "app/drawing_record.h"
#include "app/layered_svg.h"
#include "app/page_drawing.h"
#include "page/whole_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>

#include <cmath>

namespace {

// Page pixels are screen pixels, 96 to the inch, on paper as on the screen.
constexpr int ScreenPixelsPerInch = 96;
constexpr double PointsPerPixel = 72.0 / ScreenPixelsPerInch;

const QString ProgramName = QStringLiteral("Quorvane");
const QString SvgDescription = QStringLiteral("A page drawn by Quorvane");

// Each writer puts the program's name near the start of the file, where mayReplaceWithDrawing
// finds it: the PNG's "Software" text, the PDF's creator (in UTF-16, as Qt writes it), the SVG's
// description.
QByteArray markOf(PageOutputFormat format)
{
    switch (format) {
    case PageOutputFormat::Png:
        return "tEXtSoftware" + QByteArray(1, '\0') + ProgramName.toLatin1();
    case PageOutputFormat::Pdf: {
        QByteArray utf16("\xFE\xFF", 2);
        for (const QChar character : ProgramName)
            utf16 += QByteArray(1, '\0') + char(character.unicode());
        return "/Creator (" + utf16 + ")";
    }
    case PageOutputFormat::Svg:
        return "<desc>" + SvgDescription.toUtf8() + "</desc>";
    }
    return {};
}

// How far into a file the mark is looked for: past the PNG header, the PDF's document
// information, the SVG's opening lines.
constexpr qint64 MarkSearchBytes = 4096;

// Each format's drawing is made in memory and written to its file at once (writeWholeFile): Qt's
// PDF writer does not look at what its writes to a file gave, and libpng would tell a disk that
// cannot take it in words of its own.

std::optional<QString> drawPng(const PageDrawing &drawing, QIODevice &out)
{
    const QImage picture = drawing.picture();
    if (picture.isNull())
        return QObject::tr("the page is too large to draw");
    QImageWriter writer(&out, "png");
    writer.setText(QStringLiteral("Software"), ProgramName);
    if (!writer.write(picture))
        return writer.errorString();
    return std::nullopt;
}

std::optional<QString> drawPdf(const PageDrawing &drawing, const QString &title, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setCreator(ProgramName);
    writer.setTitle(title);
    writer.setResolution(ScreenPixelsPerInch);
    // Qt gives a page whole points: a page of an odd number of pixels rounds up, never cutting
    // off its last pixel. An exact size, never one of the paper sizes near it.
    const QSize size = drawing.size();
    const QSizeF points(std::ceil(size.width() * PointsPerPixel),
                        std::ceil(size.height() * PointsPerPixel));
    const QPageLayout layout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF());
    if (!writer.setPageLayout(layout))
        return QObject::tr("the page is too large for a PDF");
    DocumentDevice device(writer);
    QPainter painter;
    if (!painter.begin(&device))
        return QObject::tr("the PDF could not be started");
    drawing.paint(painter, PageDrawing::Output::Document);
    painter.end();
    return std::nullopt;
}

} // namespace

std::optional<PageOutputFormat> pageOutputFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PageOutputFormat::Png;
    if (suffix == QLatin1String("pdf"))
        return PageOutputFormat::Pdf;
    if (suffix == QLatin1String("svg"))
        return PageOutputFormat::Svg;
    return std::nullopt;
}

QString pageOutputSuffixes()
{
    return QObject::tr(".png, .pdf or .svg");
}

std::optional<QString> writePageOutput(const PageDrawing &drawing, const QString &title,
                                       const QString &path, PageOutputFormat format)
{
    if (drawing.size().isEmpty())
        return QObject::tr("the page has no size");
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    std::optional<QString> failure;
    switch (format) {
    case PageOutputFormat::Png:
        failure = drawPng(drawing, drawn);
        break;
    case PageOutputFormat::Pdf:
        failure = drawPdf(drawing, title, drawn);
        break;
    case PageOutputFormat::Svg:
        failure = writeLayeredSvg(drawing, title, SvgDescription, drawn);
        break;
    }
    if (!failure)
        failure = writeWholeFile(path, drawn.data());
    if (!failure)
        DrawingRecord().drawn(path);
    return failure;
}

std::optional<double> printPage(const PageDrawing &drawing, QPrinter &printer)
{
    const QSize size = drawing.size();
    if (size.isEmpty())
        return std::nullopt;
    // Qt draws a widget bound for a printer into a bitmap first, which would print the captions as
    // pixels. Drawn into a recording and played back on the printer, they stay text. The printer
    // takes the recording's resolution, so that the fonts are played back at the size they were
    // drawn at, to scale with everything else.
    QPicture recording;
    {
        DocumentDevice device(recording);
        QPainter recorder(&device);
        drawing.paint(recorder, PageDrawing::Output::Document);
    }
    printer.setResolution(recording.logicalDpiY());
    QPainter painter;
    if (!painter.begin(&printer))
        return std::nullopt;
    const QRectF sheet = printer.pageLayout().paintRectPixels(printer.resolution());
    const double toPrinter = double(printer.resolution()) / ScreenPixelsPerInch;
    const double fit = std::min({1.0, sheet.width() / (size.width() * toPrinter),
                                 sheet.height() / (size.height() * toPrinter)});
    painter.scale(toPrinter * fit, toPrinter * fit);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::LosslessImageRendering);
    painter.drawPicture(0, 0, recording);
    painter.end();
    return fit;
}

bool mayReplaceWithDrawing(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isFile())
        return false;
    if (info.size() == 0)
        return true;
    const std::optional<PageOutputFormat> format = pageOutputFormatOf(path);
    QFile file(path);
    if (!format || !file.open(QIODevice::ReadOnly) ||
        !file.read(MarkSearchBytes).contains(markOf(*format)))
        return false;
    // Marked, it is replaced only when the record of drawings says it is as it was drawn: one
    // changed since is the user's now, and so is one of no record (drawn by another user, on
    // another computer, or before drawings were recorded), as nothing tells it was not changed.
    return DrawingRecord().isAsDrawn(path).value_or(false);
}
