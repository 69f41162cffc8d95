#include "app/page_drawing.h"

#include "app/canvas.h"
#include "app/element_blocks.h"
#include "app/elements.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>

// The drawing's elements are never clicked or dragged: nothing they report goes anywhere.
class PageDrawing::NoEvents : public PageEvents
{
public:
    void elementClicked(PageElement *) override {}
    void elementMouseDown(PageElement *, Qt::MouseButton) override {}
    void elementMouseMove(PageElement *) override {}
    void elementDragStart(PageElement *) override {}
    void elementDragOver(PageElement *, QDragMoveEvent *) override {}
    void elementDragDrop(PageElement *, QDropEvent *) override {}
    void canvasMouseDown(Qt::MouseButton, QPointF) override {}
    void canvasDragOver(QDragMoveEvent *) override {}
    void canvasDragDrop(QDropEvent *) override {}
};

namespace {

// Makes the element's widget on the canvas as the loader sets up a slot, or nothing for a slot
// that shows no element. A later widget lies above the earlier ones.
PageElement *makeElement(const PageContent &content, ElementPlace place, PageEvents &events,
                         Canvas &canvas)
{
    if (place.slot < 1 || place.slot > Page::SlotCount)
        return nullptr;
    const Page &page = content.page;
    switch (place.kind) {
    case ElementKind::Button: {
        if (!page.button(place.slot).shown)
            return nullptr;
        auto *button = new ElementButton(place.slot, &events, &canvas);
        applyBlock(*button, page.button(place.slot));
        return button;
    }
    case ElementKind::Label: {
        if (!page.label(place.slot).shown)
            return nullptr;
        auto *label = new ElementLabel(place.slot, &events, &canvas);
        applyBlock(*label, page.label(place.slot));
        return label;
    }
    case ElementKind::Picture: {
        const PictureBlock &block = page.picture(place.slot);
        if (!block.shown)
            return nullptr;
        auto *picture = new ElementPicture(place.slot, &events, &canvas);
        applyBlock(*picture, block);
        picture->setStandsEmpty(block.standsEmpty);
        // Browsing before the image: a picture with neither size nor image then takes no room.
        picture->setBrowsing(true);
        const QImage &image = content.pictures.at(std::size_t(place.slot - 1));
        if (!image.isNull())
            picture->setImage(image);
        return picture;
    }
    }
    return nullptr;
}

} // namespace

QList<ElementPlace> loadingOrder()
{
    QList<ElementPlace> order;
    for (const ElementKind kind : {ElementKind::Picture, ElementKind::Label, ElementKind::Button}) {
        for (int slot = 1; slot <= Page::SlotCount; ++slot)
            order.append({kind, slot});
    }
    return order;
}

PageDrawing::PageDrawing(const PageContent &content)
    : m_events(std::make_unique<NoEvents>()),
      m_canvas(std::make_unique<Canvas>(m_events.get(), nullptr))
{
    m_canvas->setBackColour(content.page.colour);
    m_canvas->setTag(content.page.background);
    m_canvas->setPicture(content.background);
    QRect extent;
    if (!content.background.isNull())
        extent = QRect(QPoint(0, 0), content.background.size());
    for (const ElementPlace place :
         content.stacking.isEmpty() ? loadingOrder() : content.stacking) {
        if (PageElement *element = makeElement(content, place, *m_events, *m_canvas)) {
            element->setBrowsing(true);
            element->widget()->setVisible(true);
            extent |= element->widget()->geometry();
            m_layers.append(element->widget());
        }
    }
    // What lies left of or above the canvas is not drawn, as the window does not show it.
    m_size = extent.isEmpty() ? content.blankSize
                              : QSize(std::clamp(extent.right() + 1, 1, LargestSide),
                                      std::clamp(extent.bottom() + 1, 1, LargestSide));
    if (!extent.isEmpty())
        m_fullSize = QSize(std::max(extent.right() + 1, 1), std::max(extent.bottom() + 1, 1));
    m_canvas->resize(m_size);
    if (!m_size.isEmpty())
        m_layers.prepend(m_canvas.get());
    else
        m_layers.clear();
}

PageDrawing::~PageDrawing() = default;

void PageDrawing::paint(QPainter &painter, Output output) const
{
    for (qsizetype layer = 0; layer < layerCount(); ++layer) {
        painter.save();
        painter.setClipRect(layerBox(layer), Qt::IntersectClip);
        paintLayer(painter, layer, output);
        painter.restore();
    }
}

qsizetype PageDrawing::layerCount() const
{
    return m_layers.size();
}

QRect PageDrawing::layerBox(qsizetype layer) const
{
    return layer == 0 ? QRect(QPoint(0, 0), m_size) : m_layers.at(layer)->geometry();
}

void PageDrawing::paintLayer(QPainter &painter, qsizetype layer, Output output) const
{
    QWidget *widget = m_layers.at(layer);
    if (layer == 0) {
        // The canvas paints its colour and background picture, as on the screen.
        m_canvas->render(&painter, QPoint(0, 0), QRegion(layerBox(0)), {});
        return;
    }
    painter.save();
    if (output == Output::Document && qobject_cast<QPushButton *>(widget)) {
        // The widget styles draw a button's face into a picture of the screen's resolution,
        // unless the painter turns or shears what it draws; a shear of a billionth of a pixel
        // per pixel, which moves nothing by as much as a hundred-thousandth of a pixel on the
        // largest page, has the face drawn as paths and gradients instead.
        constexpr double UnseenShear = 1e-9;
        painter.setWorldTransform(QTransform(1, 0, UnseenShear, 1, 0, 0), true);
    }
    widget->render(&painter, widget->pos(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

QImage PageDrawing::picture() const
{
    if (m_size.isEmpty())
        return {};
    QImage picture(m_size, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paint(painter);
    return picture;
}
