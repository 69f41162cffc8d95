/*
 * Undo steps for page edits, each replaying stored element or page state, or geometry, on the
 * Form1 window. SlotEdit restores a whole element state, and its placing, pasting, applying and
 * deleting forms also move the document's per-kind counter or queue a picture request;
 * ApplyPageCommand does the same for the page. GeometryEdit and GroupGeometryEdit change only
 * geometry, and the nudge and group forms merge consecutive steps on the same elements. Each step
 * keeps a pushed flag, so the redo that QUndoStack::push runs at once refreshes less than later
 * undos and redos. rewriteStepReferences walks a step tree to rename the files the steps refer to.
 */
#include "editor/edit_commands.h"

#include "app/canvas.h"
#include "app/main_window.h"
#include "browser/picture_queue.h"

#include <utility>

namespace {

// Gives a text such as "Move Button 3": the verb, the kind's name, then the slot.
QString stepText(const QString &verb, ElementKind kind, int slot)
{
    return QStringLiteral("%1 %2 %3").arg(verb, kindName(kind)).arg(slot);
}

// An empty reference queues nothing. Otherwise the picture is queued for the target, together with
// the address editedPageAddress gives for it.
void requestPicture(Form1 &window, const QString &reference, const QString &target)
{
    if (!reference.isEmpty())
        window.pictureRequests().append(reference, target, window.editedPageAddress(reference));
}

} // namespace

SlotEdit::SlotEdit(Form1 &window, const QString &verb, ElementState before, ElementState after,
                   QUndoCommand *parent)
    : QUndoCommand(parent), m_window(window), m_before(std::move(before)), m_after(std::move(after))
{
    setText(stepText(verb, kindOf(m_after.block), slotOf(m_after.block)));
}

void SlotEdit::undo()
{
    // Undo refreshes the element whenever its slot still holds one; redo leaves that to redone.
    restoreElement(m_window, m_before);
    if (PageElement *changed = element())
        m_window.showEdited(changed);
}

void SlotEdit::redo()
{
    restoreElement(m_window, m_after);
    // m_pushed is false only during the redo that push runs. So redone gets first == true once,
    // and false on every later redo.
    redone(!std::exchange(m_pushed, true));
}

// On the first redo the edit is already on screen, so only later redos call showEdited.
void SlotEdit::redone(bool first)
{
    if (PageElement *changed = element(); changed && !first)
        m_window.showEdited(changed);
}

void rewriteStepReferences(const QUndoCommand &step, const ReferenceRewrite &rewrite)
{
    // The undo stack hands its steps out as const. They are the window's own, made by its edits,
    // and only the names of the files they hold change.
    if (const auto *referencing = dynamic_cast<const ReferencingStep *>(&step))
        const_cast<ReferencingStep *>(referencing)->rewriteReferences(rewrite);
    // Child steps are walked too, so every nested referencing step at any depth is rewritten.
    for (int child = 0; child < step.childCount(); ++child)
        rewriteStepReferences(*step.child(child), rewrite);
}

void SlotEdit::rewriteReferences(const ReferenceRewrite &rewrite)
{
    ::rewriteReferences(m_before.block, rewrite);
    ::rewriteReferences(m_after.block, rewrite);
}

// Looked up afresh by the after state's kind and slot on each call, so no pointer is kept between
// undo and redo. Callers treat null as nothing to show.
PageElement *SlotEdit::element() const
{
    return m_window.element(kindOf(m_after.block), slotOf(m_after.block));
}

PlaceCommand::PlaceCommand(Form1 &window, const QString &verb, ElementState before,
                           ElementState after, qint16 counterBefore, QUndoCommand *parent)
    : SlotEdit(window, verb, std::move(before), std::move(after), parent),
      m_counterBefore(counterBefore)
{}

void PlaceCommand::undo()
{
    window().document().setCounter(kindOf(after().block), m_counterBefore);
    SlotEdit::undo();
}

// Example: with counterBefore 4, placing in slot 6 raises the counter to 6, while slot 2 leaves it
// at 4. The counter is set before the slot is restored.
void PlaceCommand::redo()
{
    // A slot below the counter that showed nothing leaves the counter where it was.
    window().document().setCounter(kindOf(after().block),
                                   qMax(m_counterBefore, qint16(slotOf(after().block))));
    SlotEdit::redo();
}

// Every redo, the first too, calls setStandsEmpty for a placed picture's slot and brings the
// element above the rest. Only later redos get the base class refresh.
void PlaceCommand::redone(bool first)
{
    showPlacedPicture();
    if (PageElement *placed = element())
        window().WorkSpace->bringToFront(placed);
    // A new element is not selected when it is placed; the panels keep what they showed.
    SlotEdit::redone(first);
}

PasteCommand::PasteCommand(Form1 &window, const QString &verb, ElementState before,
                           ElementState after, qint16 counterBefore, QUndoCommand *parent)
    : PlaceCommand(window, verb, std::move(before), std::move(after), counterBefore, parent)
{}

// Only picture states are affected, and the slot marked is the picture's own.
void PlaceCommand::showPlacedPicture()
{
    if (const auto *picture = std::get_if<PictureBlock>(&after().block))
        window().document().setStandsEmpty(picture->slot, true);
}

// A paste ignores first. Every redo queues the pasted picture's source for its slot, brings the
// element to the front and selects it; SlotEdit's refresh is not called.
void PasteCommand::redone(bool)
{
    showPlacedPicture();
    if (const auto *picture = std::get_if<PictureBlock>(&after().block))
        requestPicture(window(), picture->source, QString::number(picture->slot));
    if (PageElement *pasted = element()) {
        window().WorkSpace->bringToFront(pasted);
        window().selectElement(pasted);
    }
}

ApplyCommand::ApplyCommand(Form1 &window, const QString &verb, ElementState before,
                           ElementState after, QString pictureRequest, QUndoCommand *parent)
    : SlotEdit(window, verb, std::move(before), std::move(after), parent),
      m_pictureRequest(std::move(pictureRequest))
{}

// The queued picture name is renamed along with both states, so a later redo requests the renamed
// file.
void ApplyCommand::rewriteReferences(const ReferenceRewrite &rewrite)
{
    SlotEdit::rewriteReferences(rewrite);
    m_pictureRequest = rewrite(m_pictureRequest);
}

void ApplyCommand::redone(bool first)
{
    // Every redo, the first included, queues the applied picture; an empty request queues nothing.
    requestPicture(window(), m_pictureRequest, QString::number(slotOf(after().block)));
    // The first time, the panel already shows what was applied, as the user typed it.
    SlotEdit::redone(first);
}

// The counter is read when the step is made, before its first redo lowers it.
DeleteCommand::DeleteCommand(Form1 &window, const QString &verb, ElementState before,
                             ElementState after, QUndoCommand *parent)
    : SlotEdit(window, verb, std::move(before), std::move(after), parent),
      m_counterBefore(window.document().counter(kindOf(this->after().block)))
{}

void DeleteCommand::undo()
{
    window().document().setCounter(kindOf(after().block), m_counterBefore);
    SlotEdit::undo();
}

// first is ignored: every redo lowers the counter and refreshes the slot's element if one is still
// found there.
void DeleteCommand::redone(bool)
{
    // The counter comes down to the highest slot still in use, so that the slots freed at the top
    // of the kind can be used again.
    const ElementKind kind = kindOf(after().block);
    window().document().lowerCounter(kind, m_counterBefore);
    // The element was the selection; now that it is gone the canvas is.
    if (PageElement *deleted = element())
        window().showEdited(deleted);
}

ApplyPageCommand::ApplyPageCommand(Form1 &window, const QString &text, PageState before,
                                   PageState after, QString pictureRequest)
    : m_window(window), m_before(std::move(before)), m_after(std::move(after)),
      m_pictureRequest(std::move(pictureRequest))
{
    setText(text);
}

// Undo always leaves the canvas selected.
void ApplyPageCommand::undo()
{
    restorePage(m_window, m_before);
    m_window.selectCanvas();
}

void ApplyPageCommand::redo()
{
    restorePage(m_window, m_after);
    requestPicture(m_window, m_pictureRequest, PictureQueue::BackgroundTarget);
    // The picture request is queued on every redo, but only later redos select the canvas; the
    // first leaves the selection as the apply found it.
    if (std::exchange(m_pushed, true))
        m_window.selectCanvas();
}

void ApplyPageCommand::rewriteReferences(const ReferenceRewrite &rewrite)
{
    // Both backgrounds and the pending request are renamed, so undo and redo keep finding the
    // files.
    m_before.background = rewrite(m_before.background);
    m_after.background = rewrite(m_after.background);
    m_pictureRequest = rewrite(m_pictureRequest);
}

// Stores the kind and slot, not the element, so each undo and redo looks the element up again.
GeometryEdit::GeometryEdit(Form1 &window, const QString &verb, const PageElement &element,
                           ElementGeometry before, ElementGeometry after)
    : m_before(before), m_after(after), m_window(window), m_kind(element.kind()),
      m_slot(element.index())
{
    setText(stepText(verb, m_kind, m_slot));
}

void GeometryEdit::undo()
{
    show(m_after, m_before);
}

void GeometryEdit::redo()
{
    show(m_before, m_after);
}

bool GeometryEdit::sameElement(const GeometryEdit &other) const
{
    return m_kind == other.m_kind && m_slot == other.m_slot;
}

void GeometryEdit::show(const ElementGeometry &from, const ElementGeometry &to)
{
    // With no element in the slot the step does nothing, and m_pushed stays as it was.
    PageElement *element = m_window.element(m_kind, m_slot);
    if (!element)
        return;
    m_window.document().changeGeometry({m_kind, m_slot}, from, to);
    // The redo that push runs refreshes only the panel's place fields; later undos and redos show
    // the element as edited.
    if (std::exchange(m_pushed, true))
        m_window.showEdited(element);
    else
        m_window.refreshPanelPlace(element);
}

MoveCommand::MoveCommand(Form1 &window, const QString &verb, const PageElement &element,
                         ElementGeometry before, ElementGeometry after)
    : GeometryEdit(window, verb, element, before, after)
{}

ResizeCommand::ResizeCommand(Form1 &window, const QString &verb, const PageElement &element,
                             ElementGeometry before, ElementGeometry after)
    : GeometryEdit(window, verb, element, before, after)
{}

NudgeCommand::NudgeCommand(Form1 &window, const QString &verb, const PageElement &element,
                           ElementGeometry before, ElementGeometry after, bool resizes)
    : GeometryEdit(window, verb, element, before, after), m_resizes(resizes)
{}

// Every nudge shares id 1, so QUndoStack offers each new nudge to the nudge on top of the stack
// for merging.
int NudgeCommand::id() const
{
    return 1;
}

// Nudges of the same element, all moves or all resizes, fold into one step that keeps the first
// before and the newest after. A run that ends where it began is marked obsolete, and QUndoStack
// then drops it: Right then Left on one element gives after == before.
bool NudgeCommand::mergeWith(const QUndoCommand *other)
{
    const auto *nudge = static_cast<const NudgeCommand *>(other);
    if (!sameElement(*nudge) || nudge->m_resizes != m_resizes)
        return false;
    m_after = nudge->m_after;
    setObsolete(m_after == m_before);
    return true;
}

// Example: verb Move with 3 changes gives "Move (3 elements)".
QString groupStepText(const QString &verb, qsizetype count)
{
    return Form1::tr("%1 (%2 elements)").arg(verb).arg(count);
}

GroupGeometryEdit::GroupGeometryEdit(Form1 &window, const QString &verb, QList<Change> changes,
                                     Merging merging)
    : m_window(window), m_changes(std::move(changes)), m_merging(merging)
{
    setText(groupStepText(verb, m_changes.size()));
}

void GroupGeometryEdit::undo()
{
    show(false);
}

void GroupGeometryEdit::redo()
{
    show(true);
}

int GroupGeometryEdit::id() const
{
    // Id -1 turns merging off for Merging::None; all other modes share id 2, and mergeWith
    // compares the modes.
    return m_merging == Merging::None ? -1 : 2;
}

bool GroupGeometryEdit::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const GroupGeometryEdit *>(other);
    // Merging needs the same mode and the same elements in the same order, because the loop below
    // pairs changes by index.
    if (next->m_merging != m_merging || next->elements() != elements())
        return false;
    bool unchanged = true;
    for (qsizetype index = 0; index < m_changes.size(); ++index) {
        // Each element keeps its first before and takes the newer after; the step becomes obsolete
        // when every element is back at its before.
        m_changes[index].after = next->m_changes.at(index).after;
        unchanged = unchanged && m_changes.at(index).after == m_changes.at(index).before;
    }
    setObsolete(unchanged);
    return true;
}

// Redo changes each element from before to after, and undo from after to before. On the first run
// only the place fields of the last change's element are refreshed, and an empty list refreshes
// nothing; later runs reselect the whole group.
void GroupGeometryEdit::show(bool forward)
{
    for (const Change &change : std::as_const(m_changes)) {
        m_window.document().changeGeometry(change.element, forward ? change.before : change.after,
                                           forward ? change.after : change.before);
    }
    // The first time the group is still the selection: only the panel's fields follow.
    if (std::exchange(m_pushed, true))
        m_window.selectElements(elements());
    else if (const PageElement *primary = m_changes.isEmpty()
                                              ? nullptr
                                              : m_window.element(m_changes.last().element.kind,
                                                                 m_changes.last().element.slot))
        m_window.refreshPanelPlace(primary);
}

// The order is that of the changes, which mergeWith relies on.
QList<ElementRef> GroupGeometryEdit::elements() const
{
    QList<ElementRef> elements;
    for (const Change &change : m_changes)
        elements << change.element;
    return elements;
}

// The work is done by the child steps; this step only sets the selection after them.
GroupSlotEdit::GroupSlotEdit(Form1 &window, const QString &text, QList<ElementRef> afterRedo,
                             QList<ElementRef> afterUndo)
    : m_window(window), m_afterRedo(std::move(afterRedo)), m_afterUndo(std::move(afterUndo))
{
    setText(text);
}

void GroupSlotEdit::undo()
{
    // The base class undoes the children in reverse order (redo runs them in order), and the
    // selection is set only after that, once the slots hold their final state.
    QUndoCommand::undo();
    m_window.selectElements(m_afterUndo);
}

void GroupSlotEdit::redo()
{
    QUndoCommand::redo();
    m_window.selectElements(m_afterRedo);
}
