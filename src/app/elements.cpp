/*
 * Implements the page elements as widgets on the canvas. PageElement keeps each element's exact
 * float place and size, its link tag, browsing flag and press state, and turns them into widget
 * geometry at the canvas zoom through toPixels and the kind's shownSize. Its mouse, key and drag
 * handlers keep the press state, decide when a press becomes a drag or a click, and report to
 * PageEvents. Buttons, labels and pictures paint in page pixels under a painter scaled by the
 * zoom; labels and pictures then paint the focus frame unscaled. Each kind's resetTo copies a
 * template slot's values back and hides the widget.
 */
#include "app/elements.h"

#include "app/element_accessibility.h"
#include "app/zoom.h"
#include "document/page_font.h"
#include "document/shown_caption.h"
#include "document/system_colours.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

namespace {

// Element positions are kept exactly; the widget can only stand on whole pixels of the screen.
int toPixels(float value, double zoom)
{
    // A NaN or infinite value puts the edge at 0 instead of converting an out-of-range double to
    // int.
    if (!std::isfinite(value))
        return 0;
    // Rounds halves upward: 2.5 at zoom 1 gives 3, and -2.5 gives floor(-2.0), which is -2.
    const double rounded = std::floor(double(value) * zoom + 0.5);
    // Clamped to plus or minus one million before the int conversion, so 5e9 becomes 1000000.
    return int(qBound(-1e6, rounded, 1e6));
}

// The widget's own rectangle in page pixels; a painter scaled by the zoom draws it at its place.
QRect pageRect(const QWidget &widget, double zoom)
{
    // Dividing by the zoom undoes the scaling: a 200 x 100 widget at zoom 2 gives a 100 x 50
    // rectangle, which the scaled painter stretches back over all 200 x 100.
    return QRect(0, 0, qRound(widget.width() / zoom), qRound(widget.height() / zoom));
}

} // namespace

PageElement::PageElement(ElementKind kind, int index, PageEvents *events)
    : m_kind(kind), m_index(index), m_events(events)
{}

// Each setter stores the exact value and lays the widget out at once, so the geometry always
// follows the latest value.
void PageElement::setExactLeft(float left)
{
    m_left = left;
    updateGeometry();
}

void PageElement::setExactTop(float top)
{
    m_top = top;
    updateGeometry();
}

void PageElement::setExactWidth(float width)
{
    m_width = width;
    updateGeometry();
}

void PageElement::setExactHeight(float height)
{
    m_height = height;
    updateGeometry();
}

// The focus policy is worked out again because reachedByKeyboard is given the whole element, tag
// included.
void PageElement::setTag(const QString &tag)
{
    m_tag = tag;
    updateKeyboardReach();
}

// Both are updated: browsing feeds the keyboard reach, and for a picture it also decides whether
// the empty frame, and so its size, is shown.
void PageElement::setBrowsing(bool browsing)
{
    m_browsing = browsing;
    updateKeyboardReach();
    updateGeometry();
}

void PageElement::activate()
{
    // Reports through the same elementClicked as a mouse click, so keyboard and mouse lead to one
    // handler.
    m_events->elementClicked(this);
}

void PageElement::updateKeyboardReach()
{
    // Elements the keyboard reaches take focus by Tab only; the rest take none, which also keeps
    // them out of the Tab chain orderElementFocus builds.
    widget()->setFocusPolicy(reachedByKeyboard(*this, m_browsing) ? Qt::TabFocus : Qt::NoFocus);
}

void PageElement::showLinkPointer()
{
    m_showsLinkPointer = true;
    widget()->setCursor(Qt::CrossCursor);
}

// The press is dropped as well, so a press made before the reset can never end as a drag or click
// afterwards.
void PageElement::resetPlacementTo(const PageElement &templateSlot)
{
    m_left = templateSlot.m_left;
    m_top = templateSlot.m_top;
    m_width = templateSlot.m_width;
    m_height = templateSlot.m_height;
    m_tag = templateSlot.m_tag;
    m_pressed = false;
    // The cursor is unset only if the link pointer set it; any other cursor stays.
    if (m_showsLinkPointer) {
        m_showsLinkPointer = false;
        widget()->unsetCursor();
    }
    // Laid out once, after all four values are in place.
    updateGeometry();
    updateKeyboardReach();
}

void PageElement::updateGeometry()
{
    const double zoom = Zoom::factorOf(widget()->parentWidget());
    // A negative size is clamped to 0 before shownSize: a width of -5 gives a 0-wide widget; the
    // position below is not clamped and may be negative.
    const QSize size =
        shownSize(QSize(qMax(0, toPixels(m_width, zoom)), qMax(0, toPixels(m_height, zoom))), zoom);
    widget()->setGeometry(QRect(QPoint(toPixels(m_left, zoom), toPixels(m_top, zoom)), size));
}

void PageElement::relayout()
{
    // The repaint is needed too, because label and picture painting depend on the zoom.
    updateGeometry();
    widget()->update();
}

void PageElement::handlePress(QMouseEvent *event)
{
    // Only a left press is kept pending for a drag or click; other buttons are still reported as
    // mouse-downs.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPosition = event->position().toPoint();
    m_pressModifiers = event->modifiers();
    m_events->elementMouseDown(this, event->button());
}

bool PageElement::handleMove(QMouseEvent *event)
{
    m_events->elementMouseMove(this);
    // The move is always reported; a drag starts only with a pending left press, automatic drag
    // mode and the left button still held.
    if (!m_pressed || m_dragMode != DragMode::Automatic || !(event->buttons() & Qt::LeftButton))
        return false;
    const QPoint travelled = event->position().toPoint() - m_pressPosition;
    // Measured as Manhattan length: with a drag distance of 10, moving 6 across and 3 down (9) is
    // not a drag yet, 6 and 4 (10) is.
    if (travelled.manhattanLength() < QApplication::startDragDistance())
        return false;
    // Cleared so that one press starts one drag and its release is not also taken as a click.
    m_pressed = false;
    m_events->elementDragStart(this);
    return true;
}

bool PageElement::handleRelease(QMouseEvent *event)
{
    // A click needs the pending left press and a release inside the widget; pressing inside and
    // releasing outside clicks nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       widget()->rect().contains(event->position().toPoint());
    m_pressed = false;
    return click;
}

bool PageElement::handleKey(QKeyEvent *event)
{
    // Any other key is left unhandled and false is returned.
    if (!isActivationKey(*event))
        return false;
    activate();
    return true;
}

void PageElement::handleDragEnter(QDragEnterEvent *event)
{
    // Only drags carrying the element MIME type are accepted and reported; any other drag is not
    // accepted.
    if (event->mimeData()->hasFormat(ElementMimeType)) {
        event->acceptProposedAction();
        // QDragEnterEvent derives from QDragMoveEvent, so an entering drag is reported as a drag
        // over.
        m_events->elementDragOver(this, event);
    }
}

void PageElement::handleDragMove(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(ElementMimeType)) {
        event->acceptProposedAction();
        m_events->elementDragOver(this, event);
    }
}

void PageElement::handleDrop(QDropEvent *event)
{
    if (event->mimeData()->hasFormat(ElementMimeType)) {
        event->acceptProposedAction();
        // The drop is reported only after it is accepted, and only for element data.
        m_events->elementDragDrop(this, event);
    }
}

ElementButton::ElementButton(int index, PageEvents *events, QWidget *canvas)
    : QPushButton(canvas), PageElement(ElementKind::Button, index, events)
{
    setObjectName(QStringLiteral("Buttonn"));
    // The slot number is kept on the widget as its index property.
    setProperty("index", index);
    setAcceptDrops(true);
    setMouseTracking(true);
    // Tab focus from the start; updateKeyboardReach replaces it whenever the tag or browsing
    // changes.
    setFocusPolicy(Qt::TabFocus);
    setFont(pageFont());
    connect(this, &QPushButton::clicked, this,
            [this] { PageElement::events()->elementClicked(this); });
}

void ElementButton::setCaption(const QString &caption)
{
    // The whole caption is kept; the button's text is only the part showCaption fits.
    m_caption = caption;
    showCaption();
}

void ElementButton::showCaption()
{
    // A page caption is shown as written; an ampersand is not a keyboard mnemonic here. The
    // caption stands centred on one line, so a narrow button shows the middle of a long one: the
    // line is measured as wide as it may ever be shown.
    const QSize area(LargestTextArea, height());
    setText(shownCaption(m_caption, area, fontMetrics())
                .replace(QLatin1Char('&'), QLatin1String("&&")));
}

void ElementButton::resizeEvent(QResizeEvent *event)
{
    // A new height changes the area the caption is fitted into, so the text is fitted again.
    QPushButton::resizeEvent(event);
    showCaption();
}

void ElementButton::resetTo(const ElementButton &templateSlot)
{
    resetPlacementTo(templateSlot);
    // Through setCaption rather than assignment, so the shown text follows the template's caption.
    setCaption(templateSlot.m_caption);
    hide();
}

void ElementButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QStylePainter painter(this);
    const double zoom = Zoom::factorOf(this);
    if (zoom != 1.0) {
        // The whole face, caption and all, is drawn at the page's size and scaled.
        painter.scale(zoom, zoom);
        option.rect = pageRect(*this, zoom);
        // Zoomed, only a face of at most 1024 x 1024 page pixels is drawn: 2000 x 600 is 1200000
        // and draws nothing.
        if (qint64(option.rect.width()) * option.rect.height() <= 1024 * 1024)
            painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // The style renders a button's face into an image of the button's size: gigabytes for a page
    // that asks for a button of 30000 x 30000. A large button has only the face of its visible
    // part rendered, with a margin so that the edges that part does not have stay out of sight;
    // its caption keeps its place in the whole button. A button drawn into a file is in no view:
    // the part drawn is its visible part.
    constexpr qint64 LargestWholeFace = 1024 * 1024;
    constexpr int HiddenEdgeMargin = 16;
    // Multiplied in 64 bits because two int sides can pass the int range; 1000 x 1000 is drawn
    // whole, 1100 x 1000 takes the visible-part path.
    if (qint64(width()) * height() <= LargestWholeFace) {
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    QStyleOptionButton face = option;
    // A button in no view has an empty visible region, so the rectangle being painted stands in
    // for it.
    QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty())
        visible = event->rect();
    // Intersected with the button's rectangle so the bevel never reaches past the button itself.
    face.rect = rect().intersected(
        visible.adjusted(-HiddenEdgeMargin, -HiddenEdgeMargin, HiddenEdgeMargin, HiddenEdgeMargin));
    painter.drawControl(QStyle::CE_PushButtonBevel, face);
    QStyleOptionButton label = option;
    // The contents rectangle comes from option, whose rectangle is still the whole button, so the
    // caption is centred on the whole button and not on the part drawn.
    label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
}

ElementLabel::ElementLabel(int index, PageEvents *events, QWidget *canvas)
    : QWidget(canvas), PageElement(ElementKind::Label, index, events)
{
    setObjectName(QStringLiteral("Labell"));
    setProperty("index", index);
    setAcceptDrops(true);
    setMouseTracking(true);
}

void ElementLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void ElementLabel::setFontSize(float points)
{
    // Clearing a page resets every label to the same size; the font need not be resolved again.
    if (m_fontApplied && points == m_fontSize)
        return;
    m_fontApplied = true;
    m_fontSize = points;
    setFont(pageFont(double(points)));
    update();
}

void ElementLabel::setBackStyle(int style)
{
    m_backStyle = style;
    update();
}

void ElementLabel::setBackColour(quint32 value)
{
    m_backColour = value;
    update();
}

void ElementLabel::setForeColour(quint32 value)
{
    m_foreColour = value;
    update();
}

void ElementLabel::setAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void ElementLabel::setBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}

void ElementLabel::resetTo(const ElementLabel &templateSlot)
{
    resetPlacementTo(templateSlot);
    m_caption = templateSlot.m_caption;
    m_backStyle = templateSlot.m_backStyle;
    m_backColour = templateSlot.m_backColour;
    m_foreColour = templateSlot.m_foreColour;
    m_alignment = templateSlot.m_alignment;
    m_borderStyle = templateSlot.m_borderStyle;
    // Set last, through setFontSize, so the font is resolved again only when the template's size
    // differs, and a repaint is asked for there.
    setFontSize(templateSlot.m_fontSize);
    hide();
}

void ElementLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double zoom = Zoom::factorOf(this);
    painter.scale(zoom, zoom);
    const QRect area = pageRect(*this, zoom);
    // A back style of 0 paints no background, so the canvas shows through.
    if (m_backStyle != 0)
        painter.fillRect(area, displayColour(m_backColour));
    QRect textArea = area;
    if (m_borderStyle != 0) {
        painter.setPen(Qt::black);
        // A one-pixel pen around a rectangle covers one pixel more than its width, so the
        // rectangle is shrunk by one to keep the line inside; the text then stays clear of it.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        textArea.adjust(1, 1, -1, -1);
    }
    // Any alignment other than 1 or 2 is drawn left.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (m_alignment == 1)
        horizontal = Qt::AlignRight;
    else if (m_alignment == 2)
        horizontal = Qt::AlignHCenter;
    painter.setPen(displayColour(m_foreColour));
    painter.drawText(textArea, int(horizontal | Qt::AlignTop) | Qt::TextWordWrap,
                     shownCaption(m_caption, textArea.size(), fontMetrics()));
    // Reset so the focus frame is drawn in widget pixels, unaffected by the zoom.
    painter.resetTransform();
    paintFocusFrame(*this, painter);
}

ElementPicture::ElementPicture(int index, PageEvents *events, QWidget *canvas)
    : QWidget(canvas), PageElement(ElementKind::Picture, index, events)
{
    setObjectName(QStringLiteral("Picturee"));
    setProperty("index", index);
    setAcceptDrops(true);
    setMouseTracking(true);
}

void ElementPicture::setBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}

void ElementPicture::setImage(const QImage &image)
{
    m_image = image;
    // Setting the width gives the picture its own size, so only the first image on a sizeless
    // picture sets it: a 120 x 80 image makes it 120 x 80, and a later 300 x 200 image is cut off
    // at that size.
    if (!hasOwnSize() && !image.isNull()) {
        setExactWidth(float(image.width()));
        setExactHeight(float(image.height()));
    }
    // Laid out in every case, because with no own size the shown size follows the image.
    PageElement::updateGeometry();
    update();
}

void ElementPicture::resetTo(const ElementPicture &templateSlot)
{
    resetPlacementTo(templateSlot);
    m_borderStyle = templateSlot.m_borderStyle;
    m_image = QImage();
    m_standsEmpty = false;
    hide();
    // Laid out after image and standing are cleared, since shownSize depends on both.
    PageElement::updateGeometry();
    update();
}

void ElementPicture::setStandsEmpty(bool stands)
{
    m_standsEmpty = stands;
    PageElement::updateGeometry();
    update();
}

bool ElementPicture::showsEmptyFrame() const
{
    // The empty frame is an editor sight only: it needs a standing picture with no size and no
    // image outside browser mode.
    return m_standsEmpty && !browsing() && !hasOwnSize() && m_image.isNull();
}

QSize ElementPicture::shownSize(QSize ownSize, double zoom) const
{
    if (hasOwnSize())
        return ownSize;
    const auto zoomed = [zoom](QSize size) {
        // Zoomed by rounding each side: a 120 x 80 image at zoom 1.5 shows 180 x 120, the empty
        // frame at zoom 2 is 98 square.
        return QSize(qRound(size.width() * zoom), qRound(size.height() * zoom));
    };
    if (!m_image.isNull())
        return zoomed(m_image.size());
    // Otherwise the own size, which is 0 x 0 here.
    return showsEmptyFrame() ? zoomed(QSize(EmptyFrameSide, EmptyFrameSide)) : ownSize;
}

void ElementPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double zoom = Zoom::factorOf(this);
    painter.scale(zoom, zoom);
    // Smoothing is used only when the page is shown smaller.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom < 1.0);
    if (!m_image.isNull())
        painter.drawImage(QPoint(0, 0), m_image);
    const QRect frame = pageRect(*this, zoom).adjusted(0, 0, -1, -1);
    if (showsEmptyFrame()) {
        // The editor's stand-in for a picture still to be chosen must be seen on a page of any
        // colour or picture, a new page's black too: black and white dashes of equal length.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        QPen dashes(Qt::black, 1);
        dashes.setDashPattern({3, 3});
        painter.setPen(dashes);
        painter.drawRect(frame);
    } else if (m_borderStyle != 0) {
        painter.setPen(Qt::black);
        painter.drawRect(frame);
    }
    painter.resetTransform();
    paintFocusFrame(*this, painter);
}
