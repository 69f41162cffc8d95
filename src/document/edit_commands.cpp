/*
 * Implements the undo steps: slot edits that swap an element's whole state, geometry edits that
 * move or resize one element or several, a page edit, and groups of slot edits. QUndoStack calls
 * redo() once when a step is pushed and again on each later redo. Each step uses the swapped-in
 * m_pushed flag to tell that first call apart, because at the push the window already shows the
 * edit and only later redos must reselect things. Slot steps route their extra work through the
 * redone() hook. Placing and deleting also restore the kind's counter. Nudges and group arrow
 * moves merge through their ids.
 */
#include "document/edit_commands.h"

#include "document/page_document.h"

#include <QCoreApplication>

#include <utility>

namespace {

QString stepText(const QString &verb, ElementKind kind, int slot)
{
    // Verb, kind name and slot number, in that order, separated by spaces.
    return QStringLiteral("%1 %2 %3").arg(verb, kindName(kind)).arg(slot);
}

void requestPicture(EditView &view, const QString &reference, int slot)
{
    // An empty reference means there is no picture, so nothing is fetched.
    if (!reference.isEmpty())
        view.requestPicture(reference, slot);
}

} // namespace

SlotEdit::SlotEdit(const EditTarget &target, const QString &verb, ElementState before,
                   ElementState after, QUndoCommand *parent)
    : QUndoCommand(parent), m_document(target.document), m_view(target.view),
      m_before(std::move(before)), m_after(std::move(after))
{
    // The text is taken from the after block, the same block element() uses.
    setText(stepText(verb, kindOf(m_after.block), slotOf(m_after.block)));
}

void SlotEdit::undo()
{
    // The view is told first, so it can make room before the document holds the new state.
    m_view.restoringSlot(element());
    m_document.setElement(m_before);
    if (PageDocument::exists(element()))
        m_view.showEdited(element());
}

void SlotEdit::redo()
{
    m_view.restoringSlot(element());
    m_document.setElement(m_after);
    // The exchange yields true only on the first call, which QUndoStack makes when the step is
    // pushed.
    redone(!std::exchange(m_pushed, true));
}

void SlotEdit::redone(bool first)
{
    // On the push nothing is reselected; later redos select the element when it still exists.
    if (PageDocument::exists(element()) && !first)
        m_view.showEdited(element());
}

void rewriteStepReferences(const QUndoCommand &step, const ReferenceRewrite &rewrite)
{
    // The undo stack hands its steps out as const. They are the window's own, made by its edits,
    // and only the names of the files they hold change.
    if (const auto *referencing = dynamic_cast<const ReferencingStep *>(&step))
        const_cast<ReferencingStep *>(referencing)->rewriteReferences(rewrite);
    // Children are rewritten as well, so a group step's slot edits keep naming the moved files.
    for (int child = 0; child < step.childCount(); ++child)
        rewriteStepReferences(*step.child(child), rewrite);
}

void SlotEdit::rewriteReferences(const ReferenceRewrite &rewrite)
{
    ::rewriteReferences(m_before.block, rewrite);
    ::rewriteReferences(m_after.block, rewrite);
}

ElementRef SlotEdit::element() const
{
    return {kindOf(m_after.block), slotOf(m_after.block)};
}

PlaceCommand::PlaceCommand(const EditTarget &target, const QString &verb, ElementState before,
                           ElementState after, qint16 counterBefore, QUndoCommand *parent)
    : SlotEdit(target, verb, std::move(before), std::move(after), parent),
      m_counterBefore(counterBefore)
{}

void PlaceCommand::undo()
{
    // The counter goes back before the slot is emptied.
    document().setCounter(kindOf(after().block), m_counterBefore);
    SlotEdit::undo();
}

void PlaceCommand::redo()
{
    // A slot below the counter that showed nothing leaves the counter where it was.
    document().setCounter(kindOf(after().block),
                          qMax(m_counterBefore, qint16(slotOf(after().block))));
    SlotEdit::redo();
}

void PlaceCommand::redone(bool first)
{
    showPlacedPicture();
    if (PageDocument::exists(element()))
        view().bringToFront(element());
    // A new element is not selected when it is placed; the panels keep what they showed.
    SlotEdit::redone(first);
}

PasteCommand::PasteCommand(const EditTarget &target, const QString &verb, ElementState before,
                           ElementState after, qint16 counterBefore, QUndoCommand *parent)
    : PlaceCommand(target, verb, std::move(before), std::move(after), counterBefore, parent)
{}

void PlaceCommand::showPlacedPicture()
{
    if (const auto *picture = std::get_if<PictureBlock>(&after().block))
        document().setStandsEmpty(picture->slot, true);
}

// Unlike PlaceCommand, this ignores `first`: the copy is selected and its picture fetched on the
// push too.
void PasteCommand::redone(bool)
{
    showPlacedPicture();
    if (const auto *picture = std::get_if<PictureBlock>(&after().block))
        requestPicture(view(), picture->source, picture->slot);
    if (PageDocument::exists(element())) {
        view().bringToFront(element());
        view().selectElement(element());
    }
}

ApplyCommand::ApplyCommand(const EditTarget &target, const QString &verb, ElementState before,
                           ElementState after, QString pictureRequest, QUndoCommand *parent)
    : SlotEdit(target, verb, std::move(before), std::move(after), parent),
      m_pictureRequest(std::move(pictureRequest))
{}

void ApplyCommand::rewriteReferences(const ReferenceRewrite &rewrite)
{
    SlotEdit::rewriteReferences(rewrite);
    m_pictureRequest = rewrite(m_pictureRequest);
}

void ApplyCommand::redone(bool first)
{
    // The picture is fetched on every redo, the push included.
    requestPicture(view(), m_pictureRequest, slotOf(after().block));
    // The first time, the panel already shows what was applied, as the user typed it.
    SlotEdit::redone(first);
}

DeleteCommand::DeleteCommand(const EditTarget &target, const QString &verb, ElementState before,
                             ElementState after, QUndoCommand *parent)
    : SlotEdit(target, verb, std::move(before), std::move(after), parent),
      m_counterBefore(target.document.counter(kindOf(this->after().block)))
{}

void DeleteCommand::undo()
{
    document().setCounter(kindOf(after().block), m_counterBefore);
    SlotEdit::undo();
}

void DeleteCommand::redone(bool)
{
    // The counter comes down to the highest slot still in use, so that the slots freed at the top
    // of the kind can be used again.
    document().lowerCounter(kindOf(after().block), m_counterBefore);
    // The element was the selection; now that it is gone the canvas is.
    if (PageDocument::exists(element()))
        view().showEdited(element());
}

ApplyPageCommand::ApplyPageCommand(const EditTarget &target, const QString &text, PageState before,
                                   PageState after, QString pictureRequest)
    : m_document(target.document), m_view(target.view), m_before(std::move(before)),
      m_after(std::move(after)), m_pictureRequest(std::move(pictureRequest))
{
    setText(text);
}

void ApplyPageCommand::undo()
{
    m_document.setPageState(m_before);
    m_view.selectCanvas();
}

void ApplyPageCommand::redo()
{
    // The background is fetched on every redo; the canvas is selected only on redos after the
    // push, while undo always selects it.
    m_document.setPageState(m_after);
    if (!m_pictureRequest.isEmpty())
        m_view.requestBackground(m_pictureRequest);
    if (std::exchange(m_pushed, true))
        m_view.selectCanvas();
}

void ApplyPageCommand::rewriteReferences(const ReferenceRewrite &rewrite)
{
    m_before.background = rewrite(m_before.background);
    m_after.background = rewrite(m_after.background);
    m_pictureRequest = rewrite(m_pictureRequest);
}

GeometryEdit::GeometryEdit(const EditTarget &target, const QString &verb, ElementRef element,
                           ElementGeometry before, ElementGeometry after)
    : m_before(before), m_after(after), m_document(target.document), m_view(target.view),
      m_element(element)
{
    setText(stepText(verb, m_element.kind, m_element.slot));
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
    return m_element == other.m_element;
}

void GeometryEdit::show(const ElementGeometry &from, const ElementGeometry &to)
{
    // A step whose element no longer exists changes nothing.
    if (!PageDocument::exists(m_element))
        return;
    m_document.changeGeometry(m_element, from, to);
    // The first call, at the push, only refreshes the panel's place fields; later calls select the
    // element.
    if (std::exchange(m_pushed, true))
        m_view.showEdited(m_element);
    else
        m_view.refreshPlace(m_element);
}

MoveCommand::MoveCommand(const EditTarget &target, const QString &verb, ElementRef element,
                         ElementGeometry before, ElementGeometry after)
    : GeometryEdit(target, verb, element, before, after)
{}

ResizeCommand::ResizeCommand(const EditTarget &target, const QString &verb, ElementRef element,
                             ElementGeometry before, ElementGeometry after)
    : GeometryEdit(target, verb, element, before, after)
{}

NudgeCommand::NudgeCommand(const EditTarget &target, const QString &verb, ElementRef element,
                           ElementGeometry before, ElementGeometry after, bool resizes)
    : GeometryEdit(target, verb, element, before, after), m_resizes(resizes)
{}

int NudgeCommand::id() const
{
    // QUndoStack merges only consecutive steps with the same id; among the shown steps, 1 belongs
    // only to NudgeCommand, which makes the cast below hold.
    return 1;
}

bool NudgeCommand::mergeWith(const QUndoCommand *other)
{
    const auto *nudge = static_cast<const NudgeCommand *>(other);
    if (!sameElement(*nudge) || nudge->m_resizes != m_resizes)
        return false;
    // The merged step keeps its own start and takes the newer end; if a run comes back to where it
    // began, the step becomes obsolete and QUndoStack drops it.
    m_after = nudge->m_after;
    setObsolete(m_after == m_before);
    return true;
}

QString groupStepText(const QString &verb, qsizetype count)
{
    // Translated with the window's other texts.
    return QCoreApplication::translate("Form1", "%1 (%2 elements)").arg(verb).arg(count);
}

GroupGeometryEdit::GroupGeometryEdit(const EditTarget &target, const QString &verb,
                                     QList<Change> changes, Merging merging)
    : m_document(target.document), m_view(target.view), m_changes(std::move(changes)),
      m_merging(merging)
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
    // An id of -1 tells QUndoStack never to merge; group merges use 2, distinct from the nudge's
    // 1.
    return m_merging == Merging::None ? -1 : 2;
}

bool GroupGeometryEdit::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const GroupGeometryEdit *>(other);
    // The element lists must match in order, so the changes pair up by index in the loop below.
    if (next->m_merging != m_merging || next->elements() != elements())
        return false;
    bool unchanged = true;
    for (qsizetype index = 0; index < m_changes.size(); ++index) {
        // Each change keeps its own before and takes the next step's after; only when every
        // element is back where it began is the step obsolete.
        m_changes[index].after = next->m_changes.at(index).after;
        unchanged = unchanged && m_changes.at(index).after == m_changes.at(index).before;
    }
    setObsolete(unchanged);
    return true;
}

void GroupGeometryEdit::show(bool forward)
{
    for (const Change &change : std::as_const(m_changes))
        m_document.changeGeometry(change.element, forward ? change.before : change.after,
                                  forward ? change.after : change.before);
    // The first time the group is still the selection: only the panel's fields follow.
    if (std::exchange(m_pushed, true))
        m_view.selectElements(elements());
    else if (!m_changes.isEmpty() && PageDocument::exists(m_changes.last().element))
        m_view.refreshPlace(m_changes.last().element);
}

QList<ElementRef> GroupGeometryEdit::elements() const
{
    QList<ElementRef> elements;
    for (const Change &change : m_changes)
        elements << change.element;
    return elements;
}

GroupSlotEdit::GroupSlotEdit(const EditTarget &target, const QString &text,
                             QList<ElementRef> afterRedo, QList<ElementRef> afterUndo)
    : m_view(target.view), m_afterRedo(std::move(afterRedo)), m_afterUndo(std::move(afterUndo))
{
    setText(text);
}

void GroupSlotEdit::undo()
{
    // The base class runs the children in reverse, then the window selects what should be seen.
    QUndoCommand::undo();
    m_view.selectElements(m_afterUndo);
}

void GroupSlotEdit::redo()
{
    // The base class runs the children in order.
    QUndoCommand::redo();
    m_view.selectElements(m_afterRedo);
}
