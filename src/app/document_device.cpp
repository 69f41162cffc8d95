#include "app/document_device.h"

#include <QFontInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

// Draws through a painter of its own on the document, which it keeps in the state the painter on
// the device is in; every feature is the document's to have or to have emulated by its painter.
class DocumentDevice::Engine : public QPaintEngine
{
public:
    explicit Engine(QPaintDevice &document) : QPaintEngine(AllFeatures), m_document(document) {}

    bool begin(QPaintDevice *) override
    {
        if (!m_out.begin(&m_document))
            return false;
        m_out.setRenderHint(QPainter::LosslessImageRendering);
        return true;
    }
    bool end() override { return m_out.end(); }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override;

    void drawRects(const QRectF *rects, int count) override
    {
        drawShape([&] { m_out.drawRects(rects, count); });
    }
    void drawLines(const QLineF *lines, int count) override
    {
        drawShape([&] { m_out.drawLines(lines, count); });
    }
    void drawEllipse(const QRectF &rect) override
    {
        drawShape([&] { m_out.drawEllipse(rect); });
    }
    void drawPath(const QPainterPath &path) override
    {
        drawShape([&] { m_out.drawPath(path); });
    }
    void drawPoints(const QPointF *points, int count) override
    {
        drawShape([&] { m_out.drawPoints(points, count); });
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        m_out.drawPixmap(target, pixmap, source);
    }
    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        m_out.drawImage(target, image, source, flags);
    }
    void drawTiledPixmap(const QRectF &target, const QPixmap &pixmap,
                         const QPointF &offset) override
    {
        m_out.drawTiledPixmap(target, pixmap, offset);
    }
    void drawTextItem(const QPointF &position, const QTextItem &item) override;

private:
    void drawPolygonAs(const QPointF *points, int count, PolygonDrawMode mode);
    // Draws a shape, its fill where it is and its outline, when the pen is a thin one drawn
    // without antialiasing, half a pixel right and down: the raster engine draws such a line
    // in the pixels right of and below it, where a document centres it on their edge. A frame
    // drawn along an element's edges would otherwise lose half its width to the element's clip.
    template <typename Draw> void drawShape(const Draw &draw);

    QPaintDevice &m_document;
    QPainter m_out;
};

void DocumentDevice::Engine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags dirty = state.state();
    // A clip comes in the coordinates of the transform it was set under: the transform first.
    if (dirty & DirtyTransform)
        m_out.setTransform(state.transform());
    if (dirty & DirtyPen)
        m_out.setPen(state.pen());
    if (dirty & DirtyBrush)
        m_out.setBrush(state.brush());
    if (dirty & DirtyBrushOrigin)
        m_out.setBrushOrigin(state.brushOrigin());
    if (dirty & DirtyBackground)
        m_out.setBackground(state.backgroundBrush());
    if (dirty & DirtyBackgroundMode)
        m_out.setBackgroundMode(state.backgroundMode());
    if (dirty & DirtyFont)
        m_out.setFont(state.font());
    if (dirty & DirtyClipPath)
        m_out.setClipPath(state.clipPath(), state.clipOperation());
    if (dirty & DirtyClipRegion)
        m_out.setClipRegion(state.clipRegion(), state.clipOperation());
    if (dirty & DirtyClipEnabled)
        m_out.setClipping(state.isClipEnabled());
    if (dirty & DirtyHints) {
        const QPainter::RenderHints hints = state.renderHints() | QPainter::LosslessImageRendering;
        m_out.setRenderHints(~hints, false);
        m_out.setRenderHints(hints, true);
    }
    if (dirty & DirtyCompositionMode)
        m_out.setCompositionMode(state.compositionMode());
    if (dirty & DirtyOpacity)
        m_out.setOpacity(state.opacity());
}

template <typename Draw> void DocumentDevice::Engine::drawShape(const Draw &draw)
{
    const QPen pen = m_out.pen();
    if (pen.style() == Qt::NoPen || pen.widthF() > 1 ||
        m_out.testRenderHint(QPainter::Antialiasing)) {
        draw();
        return;
    }
    const QBrush brush = m_out.brush();
    if (brush.style() != Qt::NoBrush) {
        m_out.setPen(Qt::NoPen);
        draw();
        m_out.setPen(pen);
    }
    const QTransform transform = m_out.transform();
    m_out.setBrush(Qt::NoBrush);
    m_out.translate(0.5, 0.5);
    draw();
    m_out.setTransform(transform);
    m_out.setBrush(brush);
}

void DocumentDevice::Engine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    drawShape([&] { drawPolygonAs(points, count, mode); });
}

void DocumentDevice::Engine::drawPolygonAs(const QPointF *points, int count, PolygonDrawMode mode)
{
    switch (mode) {
    case OddEvenMode:
        m_out.drawPolygon(points, count, Qt::OddEvenFill);
        return;
    case WindingMode:
        m_out.drawPolygon(points, count, Qt::WindingFill);
        return;
    case ConvexMode:
        m_out.drawConvexPolygon(points, count);
        return;
    case PolylineMode:
        m_out.drawPolyline(points, count);
        return;
    }
}

void DocumentDevice::Engine::drawTextItem(const QPointF &position, const QTextItem &item)
{
    const QString text = item.text();
    // An item of glyphs alone has no text to keep.
    if (text.isEmpty()) {
        QPaintEngine::drawTextItem(position, item);
        return;
    }
    QFont font = item.font();
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    // Any letter spacing set, even the 100 % that changes no advance, turns ligatures off.
    if (font.letterSpacing() == 0)
        font.setLetterSpacing(QFont::PercentageSpacing, 100);
    m_out.setFont(font);

    const QRectF whole(position.x(), position.y() - item.ascent(), item.width(),
                       item.ascent() + item.descent());
    const QRectF sight = m_out.hasClipping() ? m_out.clipBoundingRect() : whole;
    if (sight.contains(whole) || (item.renderFlags() & QTextItem::RightToLeft)) {
        m_out.drawText(position, text);
        return;
    }
    if (!sight.intersects(whole))
        return;
    // Laid out again on one line in the same font, each character has the place it had; each run
    // of characters in sight is drawn from there.
    QTextLayout layout(text, font, m_out.device());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const auto drawRun = [&](int from, int to) {
        m_out.drawText(QPointF(position.x() + line.cursorToX(from), position.y()),
                       text.mid(from, to - from));
    };
    int runStart = -1;
    for (int at = 0; at < text.size();) {
        const int next = layout.nextCursorPosition(at);
        if (next <= at)
            break;
        const qreal left = position.x() + line.cursorToX(at);
        const qreal right = position.x() + line.cursorToX(next);
        const bool inSight = right > sight.left() && left < sight.right();
        if (inSight && runStart < 0)
            runStart = at;
        else if (!inSight && runStart >= 0) {
            drawRun(runStart, at);
            runStart = -1;
        }
        at = next;
    }
    if (runStart >= 0)
        drawRun(runStart, int(text.size()));
}

DocumentDevice::DocumentDevice(QPaintDevice &document)
    : m_document(document), m_engine(std::make_unique<Engine>(document))
{}

DocumentDevice::~DocumentDevice() = default;

QPaintEngine *DocumentDevice::paintEngine() const
{
    return m_engine.get();
}

int DocumentDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_document.width();
    case PdmHeight:
        return m_document.height();
    case PdmWidthMM:
        return m_document.widthMM();
    case PdmHeightMM:
        return m_document.heightMM();
    case PdmNumColors:
        return m_document.colorCount();
    case PdmDepth:
        return m_document.depth();
    case PdmDpiX:
        return m_document.logicalDpiX();
    case PdmDpiY:
        return m_document.logicalDpiY();
    case PdmPhysicalDpiX:
        return m_document.physicalDpiX();
    case PdmPhysicalDpiY:
        return m_document.physicalDpiY();
    case PdmDevicePixelRatio:
        return qRound(m_document.devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        return qRound(m_document.devicePixelRatio() * devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}
