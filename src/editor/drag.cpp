#include "editor/editor.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "app/zoom.h"
#include "document/edit_commands.h"
#include "editor/editor_window.h"
#include "editor/group_frames.h"
#include "editor/layout_aids.h"
#include "editor/whole_pixels.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUndoStack>

#include <cmath>
#include <optional>

namespace {

// Outline values are whole pixels, rounded half to even; a far-off pointer or a huge element
// is held to a range the canvas can still place.
int outlineValue(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::nearbyint(qBound(-1e6, value, 1e6)));
}

// Names the window that started a drag, so that an element dragged from another window, or from
// another run of the program, is never taken for one of this window's own.
QString dragOrigin(const QObject *window)
{
    return QStringLiteral("%1:%2")
        .arg(QCoreApplication::applicationPid())
        .arg(quintptr(window), 0, 16);
}

} // namespace

QMimeData *Editor::elementDragData(PageElement *element, QPoint grab) const
{
    auto *data = new QMimeData;
    const QString text = QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(dragOrigin(&m_page), kindName(element->kind()))
                             .arg(element->index())
                             .arg(grab.x())
                             .arg(grab.y());
    data->setData(ElementMimeType, text.toUtf8());
    return data;
}

Editor::ElementDrag Editor::dragOf(const QMimeData *data) const
{
    if (!data || !data->hasFormat(ElementMimeType))
        return {};
    const QStringList parts =
        QString::fromUtf8(data->data(ElementMimeType)).split(QLatin1Char(' '));
    if (parts.size() != 5 || parts.at(0) != dragOrigin(&m_page))
        return {};
    bool slotRead = false;
    bool xRead = false;
    bool yRead = false;
    const int slot = parts.at(2).toInt(&slotRead);
    const QPoint grab(parts.at(3).toInt(&xRead), parts.at(4).toInt(&yRead));
    const std::optional<ElementKind> kind = kindNamed(parts.at(1));
    if (!slotRead || !xRead || !yRead || !kind)
        return {};
    return {m_page.element(*kind, slot), grab};
}

void Editor::elementDragStart(PageElement *element)
{
    QPointer<QDrag> drag = new QDrag(element->widget());
    drag->setMimeData(elementDragData(element, element->pressPosition()));
    const Qt::DropAction action = dragRunner ? dragRunner(drag) : drag->exec(Qt::MoveAction);
    if (drag)
        drag->deleteLater();
    m_groupFrames->setGuides({});
    m_window.showPlace(nullptr);
    // A release away from the canvas and its elements runs no drop handler; the outline goes.
    if (action == Qt::IgnoreAction)
        m_window.outline().hide();
}

namespace {

// The element a drag event carries and the page point under the pointer.
struct DropPoint
{
    Editor::ElementDrag source;
    float x = 0;
    float y = 0;
};

// Nothing, with the event ignored, when the drag carries no element of this window.
std::optional<DropPoint> dropPointOf(const Editor &editor, QDropEvent *event, double zoom)
{
    Editor::ElementDrag source = editor.dragOf(event->mimeData());
    if (!source.element) {
        event->ignore();
        return std::nullopt;
    }
    source.free = event->modifiers().testFlag(Qt::AltModifier);
    const QPointF at = Zoom::toPage(event->position(), zoom);
    return DropPoint{source, float(at.x()), float(at.y())};
}

} // namespace

void Editor::canvasDragOver(QDragMoveEvent *event)
{
    if (const std::optional<DropPoint> drop = dropPointOf(*this, event, m_page.canvas()->zoom()))
        WorkSpace_DragOver(drop->source, drop->x, drop->y);
}

void Editor::canvasDragDrop(QDropEvent *event)
{
    if (const std::optional<DropPoint> drop = dropPointOf(*this, event, m_page.canvas()->zoom()))
        WorkSpace_DragDrop(drop->source, drop->x, drop->y);
}

void Editor::elementDragOver(PageElement *target, QDragMoveEvent *event)
{
    const std::optional<DropPoint> drop = dropPointOf(*this, event, m_page.canvas()->zoom());
    if (!drop)
        return;
    switch (target->kind()) {
    case ElementKind::Button:
        Buttonn_DragOver(target->index(), drop->source, drop->x, drop->y);
        break;
    case ElementKind::Label:
        Labell_DragOver(target->index(), drop->source, drop->x, drop->y);
        break;
    case ElementKind::Picture:
        Picturee_DragOver(target->index(), drop->source, drop->x, drop->y);
        break;
    }
}

void Editor::elementDragDrop(PageElement *target, QDropEvent *event)
{
    const std::optional<DropPoint> drop = dropPointOf(*this, event, m_page.canvas()->zoom());
    if (!drop)
        return;
    switch (target->kind()) {
    case ElementKind::Button:
        Buttonn_DragDrop(target->index(), drop->source, drop->x, drop->y);
        break;
    case ElementKind::Label:
        Labell_DragDrop(target->index(), drop->source, drop->x, drop->y);
        break;
    case ElementKind::Picture:
        Picturee_DragDrop(target->index(), drop->source, drop->x, drop->y);
        break;
    }
}

namespace {

// Where the dragged element lands with the pointer at a point of the canvas: it has moved by the
// pointer's travel since the press, so the point pressed is under the pointer again. The element
// has not moved while it was dragged, so its widget still shows where the press fell.
ElementGeometry landing(const Editor::ElementDrag &source, QPointF pointer)
{
    const ElementGeometry start = geometryOf(*source.element);
    const QPointF pressed = Zoom::toPage(QPointF(source.element->widget()->pos() + source.grab),
                                         Zoom::factorOf(source.element->widget()));
    ElementGeometry result = start;
    result.left = start.left + float(pointer.x() - pressed.x());
    result.top = start.top + float(pointer.y() - pressed.y());
    return result;
}

// A point given as an offset within an element, on the canvas; both in page pixels.
QPointF onCanvas(const PageElement *target, float x, float y)
{
    return Zoom::toPage(QPointF(target->widget()->pos()), Zoom::factorOf(target->widget())) +
           QPointF(x, y);
}

// The elements a drag moves: all those selected when the dragged element is one of them, or else
// the dragged element alone.
QList<PageElement *> draggedGroup(const Editor &editor, PageElement *dragged)
{
    const QList<PageElement *> group = editor.selectedElements();
    return group.size() > 1 && group.contains(dragged) ? group : QList<PageElement *>{dragged};
}

// The box around the group's elements, as shown, once the dragged one is at `place`.
ElementGeometry movedBounds(const QList<PageElement *> &group, const PageElement *dragged,
                            const ElementGeometry &place)
{
    const ElementGeometry start = geometryOf(*dragged);
    std::optional<QRectF> moved;
    for (const PageElement *member : group) {
        const ElementGeometry shown = shownGeometry(*member, geometryOf(*member));
        const QRectF box(shown.left + place.left - start.left, shown.top + place.top - start.top,
                         shown.width, shown.height);
        moved = moved ? moved->united(box) : box;
    }
    return {float(moved->left()), float(moved->top()), float(moved->width()),
            float(moved->height())};
}

struct Landing
{
    // How far the dragged element and those moving with it go, in page pixels, before they land
    // on whole pixels.
    QPointF shift;
    // In page pixels.
    QList<QLineF> guides;
};

// An element moved by a drag's shift, on whole pixels along the directions it moves.
ElementGeometry movedBy(const ElementGeometry &from, QPointF shift)
{
    ElementGeometry to = from;
    to.left = movedPlace(from.left, float(shift.x()));
    to.top = movedPlace(from.top, float(shift.y()));
    return to;
}

// How far the dragged element goes, snapped as the View menu says unless Alt is held: the box
// around everything the drag moves snaps, to the grid or to the elements that stay.
Landing snappedLanding(const Editor &editor, const Editor::ElementDrag &source, QPointF pointer)
{
    const ElementGeometry start = geometryOf(*source.element);
    ElementGeometry place = landing(source, pointer);
    QList<QLineF> guides;
    if (editor.host().layoutAids().snaps() && !source.free) {
        const QList<PageElement *> group = draggedGroup(editor, source.element);
        const QList<ElementGeometry> others = editor.host().othersOnPage(group);
        const ElementGeometry box = movedBounds(group, source.element, place);
        const Snapped snapped = editor.host().layoutAids().place(box, others, source.free);
        place.left += snapped.box.left - box.left;
        place.top += snapped.box.top - box.top;
        guides = snapped.guides;
    }
    return {QPointF(place.left - start.left, place.top - start.top), guides};
}

// Moves the outline to where the element would land, keeping it above every element, with the
// guides it snapped to and its place in the status bar.
void placeOutline(Editor &editor, const Editor::ElementDrag &source, QPointF pointer)
{
    const Landing landed = snappedLanding(editor, source, pointer);
    const ElementGeometry place = movedBy(geometryOf(*source.element), landed.shift);
    const double factor = editor.page().canvas()->zoom();
    QList<QLine> guides;
    for (const QLineF &guide : landed.guides)
        guides << QLineF(guide.p1() * factor, guide.p2() * factor).toLine();
    editor.groupFrames()->setGuides(guides);
    editor.host().showPlace(&place);
    // The outline of a group surrounds all of it.
    const QList<PageElement *> group = draggedGroup(editor, source.element);
    const ElementGeometry outline =
        group.size() > 1 ? movedBounds(group, source.element, place) : place;
    editor.OutlineWidth = outlineValue(outline.width);
    editor.OutlineHeight = outlineValue(outline.height);
    editor.OutlineLeft = outlineValue(outline.left);
    editor.OutlineTop = outlineValue(outline.top);
    const double zoom = editor.page().canvas()->zoom();
    editor.host().outline().setGeometry(
        qRound(editor.OutlineLeft * zoom), qRound(editor.OutlineTop * zoom),
        qMax(0, qRound(editor.OutlineWidth * zoom)), qMax(0, qRound(editor.OutlineHeight * zoom)));
    editor.host().outline().raise();
}

// One of several selected elements dragged moves them all by its travel, as one step; each lands
// on whole pixels.
bool dropGroup(Editor &editor, const Editor::ElementDrag &source, QPointF shift)
{
    const QList<PageElement *> group = editor.selectedElements();
    if (group.size() < 2 || !group.contains(source.element))
        return false;
    QList<GroupGeometryEdit::Change> changes;
    bool moved = false;
    for (const PageElement *member : group) {
        const ElementGeometry from = geometryOf(*member);
        const ElementGeometry to = movedBy(from, shift);
        moved = moved || to != from;
        changes << GroupGeometryEdit::Change{{member->kind(), member->index()}, from, to};
    }
    // A travel too short to reach another whole pixel is no step.
    if (moved)
        editor.page().undoStack().push(
            new GroupGeometryEdit(editor.host().editTarget(), Editor::tr("Move"), changes));
    return true;
}

// The move is one undo step; the panel's fields follow it when they show the element.
void drop(Editor &editor, const Editor::ElementDrag &source, QPointF pointer)
{
    editor.host().outline().hide();
    editor.groupFrames()->setGuides({});
    editor.host().showPlace(nullptr);
    const QPointF shift = snappedLanding(editor, source, pointer).shift;
    if (dropGroup(editor, source, shift))
        return;
    const ElementGeometry before = geometryOf(*source.element);
    const ElementGeometry after = movedBy(before, shift);
    if (after != before)
        editor.page().undoStack().push(new MoveCommand(
            editor.host().editTarget(), Editor::tr("Move"),
            ElementRef{source.element->kind(), source.element->index()}, before, after));
}

} // namespace

void Editor::WorkSpace_DragOver(const ElementDrag &source, float x, float y)
{
    m_window.outline().show();
    placeOutline(*this, source, QPointF(x, y));
}

void Editor::WorkSpace_DragDrop(const ElementDrag &source, float x, float y)
{
    if (m_page.browserMode())
        return;
    drop(*this, source, QPointF(x, y));
}

void Editor::Buttonn_DragOver(int index, const ElementDrag &source, float x, float y)
{
    m_window.outline().show();
    if (m_page.browserMode() || !m_page.button(index))
        return;
    placeOutline(*this, source, onCanvas(m_page.button(index), x, y));
}

void Editor::Labell_DragOver(int index, const ElementDrag &source, float x, float y)
{
    if (m_page.browserMode() || !m_page.label(index))
        return;
    placeOutline(*this, source, onCanvas(m_page.label(index), x, y));
    m_window.outline().show();
}

void Editor::Picturee_DragOver(int index, const ElementDrag &source, float x, float y)
{
    m_window.outline().show();
    if (m_page.browserMode() || !m_page.picture(index))
        return;
    placeOutline(*this, source, onCanvas(m_page.picture(index), x, y));
}

// Over another element the drop moves only the dragged one; the element below is just where the
// pointer was.
void Editor::Buttonn_DragDrop(int index, const ElementDrag &source, float x, float y)
{
    if (m_page.browserMode() || !m_page.button(index))
        return;
    drop(*this, source, onCanvas(m_page.button(index), x, y));
}

void Editor::Labell_DragDrop(int index, const ElementDrag &source, float x, float y)
{
    if (m_page.browserMode() || !m_page.label(index))
        return;
    drop(*this, source, onCanvas(m_page.label(index), x, y));
}

void Editor::Picturee_DragDrop(int index, const ElementDrag &source, float x, float y)
{
    if (m_page.browserMode() || !m_page.picture(index))
        return;
    drop(*this, source, onCanvas(m_page.picture(index), x, y));
}

void Editor::Element_MouseMove(PageElement *element)
{
    // Once shown, the link pointer stays, even after the link is emptied.
    if (!element->tag().isEmpty())
        element->showLinkPointer();
}
