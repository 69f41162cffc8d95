/*
 * A widget that paints the map and the layout it is given, sized to the layout, and reports a
 * left-button release on a box as pageClicked. setMap replaces both and clears the marked page;
 * setCurrentPage marks one page with a highlight frame. Arrows are painted before boxes, so the
 * boxes cover the arrow ends, in the same order as the SVG export.
 */
#include "site/site_map_view.h"

#include "site/site_map_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SiteMapView::SiteMapView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("siteMapView"));
    setAccessibleName(tr("Site map"));
    QFont font = this->font();
    // The same point size as the SVG's font-size. The panel measures boxes with this font, so the
    // text fits the boxes it was measured for.
    font.setPointSize(SiteMapLook::TitlePointSize);
    setFont(font);
    // A white window colour with auto-fill keeps the space between boxes white, as in the SVG.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void SiteMapView::setMap(const SiteMap &map, const SiteMapLayout &layout)
{
    m_map = map;
    m_layout = layout;
    m_current = -1;
    // A fixed size gives the enclosing scroll area the whole map to scroll over. The layout is not
    // recomputed here, so the map and the layout must belong together.
    setFixedSize(layout.size.toSize() + QSize(1, 1));
    update();
}

void SiteMapView::setCurrentPage(int page)
{
    // Out-of-range pages become −1, so m_current is either −1 or a valid box index.
    if (page < 0 || page >= m_layout.boxes.size())
        page = -1;
    if (page == m_current)
        return;
    m_current = page;
    update();
}

int SiteMapView::pageAt(const QPointF &point) const
{
    // The boxes are checked in page order, and the first one containing the point wins.
    for (qsizetype i = 0; i < m_layout.boxes.size(); ++i) {
        if (m_layout.boxes[i].contains(point))
            return int(i);
    }
    return -1;
}

void SiteMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < m_map.links.size() && i < m_layout.arrows.size(); ++i) {
        const SiteMapLayout::Arrow &arrow = m_layout.arrows[i];
        const QColor colour =
            m_map.links[i].broken ? SiteMapLook::BrokenColour : SiteMapLook::LinkColour;
        // The same path as the SVG export: a start point, then one cubic piece for each three
        // points.
        QPainterPath path(arrow.path.value(0));
        for (qsizetype p = 1; p + 2 < arrow.path.size(); p += 3)
            path.cubicTo(arrow.path[p], arrow.path[p + 1], arrow.path[p + 2]);
        painter.setPen(colour);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(colour);
        painter.drawPolygon(arrowHeadOf(arrow));
    }
    // Used to shorten lines that are wider than their box.
    const QFontMetricsF metrics(font());
    for (qsizetype i = 0; i < m_map.pages.size() && i < m_layout.boxes.size(); ++i) {
        const SiteMap::Page &page = m_map.pages[i];
        const QRectF &box = m_layout.boxes[i];
        QPen pen(page.missing ? SiteMapLook::BrokenColour : SiteMapLook::BoxColour);
        if (page.orphan || page.missing)
            pen.setStyle(Qt::DashLine);
        if (page.home)
            pen.setWidth(2);
        painter.setPen(pen);
        painter.setBrush(SiteMapLook::fillOf(page));
        painter.drawRect(box);
        // The page on the canvas: a frame around its box in the desktop's highlight colour.
        if (i == m_current) {
            // save/restore keeps the thick highlight pen from carrying over to the text and the
            // next box.
            painter.save();
            painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(-3, -3, 3, 3));
            painter.restore();
        }
        painter.setPen(Qt::black);
        const QStringList lines = SiteMapLook::linesOf(page);
        // The spacing matches the SVG. Each line gets a rect one spacing tall, centred on its
        // position and inset 4 on each side, and text that is too wide loses its middle.
        const double lineHeight = box.height() / (lines.size() + 1);
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const QRectF line(box.left() + 4, box.top() + lineHeight * (l + 1) - lineHeight / 2,
                              box.width() - 8, lineHeight);
            painter.drawText(line, Qt::AlignCenter,
                             metrics.elidedText(lines[l], Qt::ElideMiddle, line.width()));
        }
    }
}

void SiteMapView::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on the release rather than the press, and still passes the event on to QWidget.
    if (event->button() == Qt::LeftButton) {
        if (const int page = pageAt(event->position()); page >= 0)
            emit pageClicked(page);
    }
    QWidget::mouseReleaseEvent(event);
}
