#pragma once

#include <QString>

#include <optional>

class PageDrawing;
class QPrinter;

// The files a page is drawn into: a PNG picture of its full size, or a PDF or SVG document whose
// captions stay text that can be searched and selected, its pictures pictures.
enum class PageOutputFormat
{
    Png,
    Pdf,
    Svg
};

// The format a file name asks for by its suffix, in any letter case; nothing for any other suffix.
std::optional<PageOutputFormat> pageOutputFormatOf(const QString &path);

// The suffixes that name a format, in words for a message: ".png, .pdf or .svg".
QString pageOutputSuffixes();

// Writes the drawing to the file in the format, whole or not at all: a file already there is
// replaced only once the new one is complete. A PDF's page is the page's size at 96 pixels to the
// inch, an SVG's view the page in its pixels. The title goes into the PDF and the SVG. Returns why
// the file could not be written, or nothing once it is.
std::optional<QString> writePageOutput(const PageDrawing &drawing, const QString &title,
                                       const QString &path, PageOutputFormat format);

// Prints the drawing on one sheet at its size on the screen, 96 pixels to the inch, or smaller to
// fit the sheet, never larger; its captions go to the printer as text. Returns the scale it was
// printed at, 1 at its own size, or nothing when the printer could not be started.
std::optional<double> printPage(const PageDrawing &drawing, QPrinter &printer);

// Whether a file may be replaced by a drawing of a page without asking: there is none, it is
// empty, or it is a drawing that Quorvane wrote, as the mark writePageOutput leaves at its start
// says, and unchanged since, as the record of drawings says (drawing_record.h). Any other file is
// the user's own.
bool mayReplaceWithDrawing(const QString &path);
