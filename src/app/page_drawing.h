#pragma once

#include "page/element_kind.h"
#include "page/page.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <array>
#include <memory>

class Canvas;
class QPainter;

// An element of a page by its kind and slot.
struct ElementPlace
{
    ElementKind kind = ElementKind::Button;
    int slot = 0;

    bool operator==(const ElementPlace &) const = default;
};

// What a drawing of a page is made from: the page, the pictures that it shows, and the order its
// elements lie in.
struct PageContent
{
    Page page;
    QImage background;
    // The image each picture slot shows, slot 1 first; a null image where none has arrived.
    std::array<QImage, Page::SlotCount> pictures;
    // The elements from the lowest to the one on top. Empty means the order a page file is shown
    // in: pictures, then labels, then buttons, each kind by slot.
    QList<ElementPlace> stacking;
    // The size drawn for a page with nothing on it, no element and no background picture.
    QSize blankSize;
};

// The page as the window draws it, at 100 %: a canvas of its own, never shown, holding the same
// widgets the window's canvas holds, so that every element is drawn by the window's own painting
// code, in the window's fonts and style. As a browser shows the page, without the editor's marks
// and without the frame that stands for an empty picture in the editor.
//
// Whatever it is drawn on keeps what the widgets draw: on a raster picture pixels, on a PDF or SVG
// device the captions as text and the pictures as pictures. Each element is cut to its box, as the
// window cuts a widget to its rectangle, on every device: Qt leaves that cut to the paint engine,
// and only the raster engine makes it, so the drawing sets it on the painter itself.
class PageDrawing
{
public:
    // What the drawing is made for: pixels, the window's own; or a document that keeps its text as
    // text, through a DocumentDevice, whose buttons are drawn as paths that stay sharp at any zoom.
    enum class Output
    {
        Pixels,
        Document
    };

    explicit PageDrawing(const PageContent &content);
    ~PageDrawing();
    PageDrawing(const PageDrawing &) = delete;
    PageDrawing &operator=(const PageDrawing &) = delete;

    // The page's full size: from its top-left corner to the farthest edge of any element shown
    // or of the background picture, at most LargestSide each way; the blank size when the page
    // has nothing on it.
    QSize size() const { return m_size; }
    // The size the page would have without the LargestSide bound; size() when it is within.
    QSize fullSize() const { return m_fullSize.isValid() ? m_fullSize : m_size; }

    // Draws the page with its top-left corner at the painter's origin, a unit of the painter
    // being a pixel of the page: each layer in turn, cut to its box.
    void paint(QPainter &painter, Output output = Output::Pixels) const;

    // The layers the page is drawn in, the lowest first: the canvas with its colour and
    // background picture, then each element shown; none for a page of no size.
    qsizetype layerCount() const;
    // The box a layer is cut to: the page for the canvas, an element's rectangle for an element.
    QRect layerBox(qsizetype layer) const;
    // Draws one layer as paint does, without the cut, which is the painter's to make.
    void paintLayer(QPainter &painter, qsizetype layer, Output output = Output::Pixels) const;

    // The page as a picture of its full size; a null image when none so large can be made.
    QImage picture() const;

    // The largest drawing of a page, each way. A page may place an element much farther; what lies
    // past this is left out rather than asking for gigabytes.
    static constexpr int LargestSide = 8192;

private:
    class NoEvents;
    std::unique_ptr<NoEvents> m_events;
    std::unique_ptr<Canvas> m_canvas;
    // The canvas, then the elements' widgets from the lowest.
    QList<QWidget *> m_layers;
    QSize m_size;
    QSize m_fullSize;
};

// The order a page file's elements are shown in: pictures, then labels, then buttons, each kind
// by slot, the lowest first.
QList<ElementPlace> loadingOrder();
