#include "editor/editor.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/edit_commands.h"
#include "document/page_document.h"
#include "document/slot_use.h"
#include "editor/editor_window.h"
#include "editor/element_state.h"
#include "editor/layout_aids.h"
#include "editor/whole_pixels.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QUndoStack>

namespace {

// The canvas pointer while a placement is armed: cross hairs with the corner of a new element.
QCursor placementCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (const QColor &colour : {QColor(Qt::white), QColor(Qt::black)}) {
        const int shift = colour == Qt::white ? 1 : 0;
        painter.setPen(QPen(colour, 1));
        painter.drawLine(15 + shift, 2, 15 + shift, 28);
        painter.drawLine(2, 15 + shift, 28, 15 + shift);
    }
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.drawRect(QRect(19, 19, 11, 8));
    return QCursor(pixmap, 15, 15);
}

// What the status bar says while a placement waits for the canvas.
QString placementPrompt(ElementKind kind)
{
    const QString element = kind == ElementKind::Button  ? Editor::tr("button")
                            : kind == ElementKind::Label ? Editor::tr("label")
                                                         : Editor::tr("picture");
    return Editor::tr("Click the canvas where the %1 goes (Escape cancels)").arg(element);
}

void arm(Editor &editor, ElementKind kind)
{
    editor.page().canvas()->setCursor(placementCursor());
    editor.PendingAdd = kindName(kind);
    editor.refreshEditing();
    editor.page().showStatus(placementPrompt(kind));
}

void disarm(Editor &editor)
{
    if (const std::optional<ElementKind> kind = kindNamed(editor.PendingAdd);
        kind && editor.page().statusText() == placementPrompt(*kind))
        editor.page().showStatus(QString());
    editor.page().canvas()->unsetCursor();
    editor.PendingAdd.clear();
    editor.refreshEditing();
}

// Where a new element of the kind goes for a press at (x, y) in page pixels: its template's box
// centred there and snapped to the grid or the other elements as the View menu says (Alt places
// freely), its place in whole pixels.
QPointF placedPosition(Editor &editor, ElementKind kind, float x, float y)
{
    ElementGeometry box =
        shownGeometry(*editor.page().element(kind, 0), geometryOf(*editor.page().element(kind, 0)));
    box.left = x - box.width / 2;
    box.top = y - box.height / 2;
    const bool free = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    if (editor.host().layoutAids().snaps())
        box = editor.host().layoutAids().place(box, editor.host().othersOnPage({}), free).box;
    return QPointF(wholePixel(box.left), wholePixel(box.top));
}

} // namespace

void Editor::cmdAddButton_Click()
{
    arm(*this, ElementKind::Button);
}

void Editor::cmdAddLabel_Click()
{
    arm(*this, ElementKind::Label);
}

void Editor::cmdAddPicture_Click()
{
    arm(*this, ElementKind::Picture);
}

void Editor::cancelPlacement()
{
    disarm(*this);
}

std::optional<int> Editor::nextFreeSlot(ElementKind kind)
{
    // The pools end at slot 100: a new element is refused only when every slot shows one.
    const std::optional<int> slot = m_page.document().slotForNewElement(kind);
    if (!slot) {
        const QString kinds = kind == ElementKind::Button  ? tr("buttons")
                              : kind == ElementKind::Label ? tr("labels")
                                                           : tr("pictures");
        m_page.showStatus(tr("No more than %1 %2 on a page.").arg(Page::SlotCount).arg(kinds));
        return std::nullopt;
    }
    return slot;
}

void Editor::WorkSpace_MouseDown(int mouseButton, int, float x, float y)
{
    if (m_page.browserMode())
        return;

    if (mouseButton == 2)
        selectCanvas();

    const std::optional<ElementKind> kind = kindNamed(PendingAdd);
    if (!kind)
        return;
    // A complaint about an earlier placement is stale now.
    m_page.showStatus(QString());
    const std::optional<int> slot = nextFreeSlot(*kind);
    disarm(*this);
    if (!slot)
        return;
    // Every placed picture adds a row to the picture-source list; the slot's own row keeps its
    // text.
    if (*kind == ElementKind::Picture)
        m_window.pictureSources().addItem(QString());

    // The new element starts as the template is, whatever a deleted element left in its slot, and
    // is centred on the press point, on whole pixels, or snapped as a drag would be; near an edge
    // it may reach past the canvas.
    const ElementState before = captureElement(m_page, *kind, *slot);
    ElementState after = captureElement(m_page, *kind, 0);
    setSlot(after.block, *slot);
    if (*kind != ElementKind::Picture)
        setCaption(after.block, QStringLiteral("%1 %2").arg(kindName(*kind)).arg(*slot));
    setPosition(after.block, placedPosition(*this, *kind, x, y));
    // A new picture has no size of its own: it takes its image's once it has one.
    if (auto *picture = std::get_if<PictureBlock>(&after.block)) {
        picture->width = 0;
        picture->height = 0;
    }
    after.shown = true;
    m_page.undoStack().push(new PlaceCommand(m_window.editTarget(), tr("Place"), before, after,
                                             m_page.document().counter(*kind)));
}
