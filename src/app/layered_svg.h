#pragma once

#include <QString>

#include <optional>

class PageDrawing;
class QIODevice;

// Writes the drawing into the device as an SVG document of the page's size in pixels, its view the
// page, each layer of the drawing cut to its box by a clip path, as the window cuts each element
// to its rectangle. Qt's SVG generator writes no clip at all: each layer is generated on its own,
// through a DocumentDevice, and the document put together from them. The description goes before
// the title, near the start of the file whatever the title's length. Returns why the document
// could not be made, or nothing once it is written.
std::optional<QString> writeLayeredSvg(const PageDrawing &drawing, const QString &title,
                                       const QString &description, QIODevice &device);
