#include "editor/editor.h"

#include "app/elements.h"
#include "app/page_window.h"
#include "document/edit_commands.h"
#include "document/element_clipboard.h"
#include "document/page_document.h"
#include "document/slot_use.h"
#include "editor/editor_window.h"
#include "editor/element_state.h"
#include "editor/pasted_references.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

#include <algorithm>
#include <map>

namespace {

// How far right of and below its original a pasted or duplicated element lands.
constexpr float CopyOffset = 10;

ElementBlock blockOf(const Editor &editor, const PageElement &element)
{
    return captureElement(editor.page(), element.kind(), element.index()).block;
}

QList<ElementBlock> blocksOf(const Editor &editor, const QList<PageElement *> &elements)
{
    QList<ElementBlock> blocks;
    for (const PageElement *element : elements)
        blocks << blockOf(editor, *element);
    return blocks;
}

QList<ElementRef> refsOf(const QList<PageElement *> &elements)
{
    QList<ElementRef> refs;
    for (const PageElement *element : elements)
        refs << ElementRef{element->kind(), element->index()};
    return refs;
}

QString kindsName(ElementKind kind)
{
    return kind == ElementKind::Button  ? Editor::tr("buttons")
           : kind == ElementKind::Label ? Editor::tr("labels")
                                        : Editor::tr("pictures");
}

} // namespace

// The copy names the page it came from, so that its relative references can be kept naming the
// same files when it is pasted into a page of another folder.
void Editor::mnuCopy_Click()
{
    const QString origin = m_window.referenceBase();
    const QList<PageElement *> elements =
        m_page.browserMode() ? QList<PageElement *>() : selectedElements();
    if (elements.size() > 1) {
        QGuiApplication::clipboard()->setMimeData(clipboardData(blocksOf(*this, elements), origin));
        return;
    }
    const PageElement *element = m_page.browserMode() ? nullptr : selectedElement();
    if (!element)
        return;
    QGuiApplication::clipboard()->setMimeData(clipboardData(blockOf(*this, *element), origin));
}

void Editor::mnuCut_Click()
{
    if (m_page.browserMode() || (!selectedElement() && selectedElements().isEmpty()))
        return;
    mnuCopy_Click();
    removeSelection(tr("Cut"));
}

void Editor::mnuDelete_Click()
{
    removeSelection(tr("Delete"));
}

// The slot is hidden and, for a button or a label, given the free-slot marker as its caption, as
// a slot that never held an element has: saved now, the page leaves the element out for good.
// The kind's counter comes down to the highest slot still in use.
void Editor::removeSelection(const QString &verb)
{
    const QList<PageElement *> group =
        m_page.browserMode() ? QList<PageElement *>() : selectedElements();
    if (group.size() > 1) {
        auto *step = new GroupSlotEdit(m_window.editTarget(), groupStepText(verb, group.size()), {},
                                       refsOf(group));
        for (const PageElement *member : group) {
            const ElementState before = captureElement(m_page, member->kind(), member->index());
            ElementState after = before;
            after.shown = false;
            setCaption(after.block, FreeSlotMarker);
            new DeleteCommand(m_window.editTarget(), verb, before, after, step);
        }
        m_page.undoStack().push(step);
        return;
    }
    const PageElement *element = m_page.browserMode() ? nullptr : selectedElement();
    if (!element)
        return;
    const ElementState before = captureElement(m_page, element->kind(), element->index());
    ElementState after = before;
    after.shown = false;
    setCaption(after.block, FreeSlotMarker);
    m_page.undoStack().push(new DeleteCommand(m_window.editTarget(), verb, before, after));
}

void Editor::mnuPaste_Click()
{
    if (m_page.browserMode())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString origin = clipboardOrigin(data);
    // Pasted into a page that has no folder yet, the copies' relative references lead from where
    // they came from until the page is saved, when Save rewrites them for its folder.
    if (m_window.referenceBase().isEmpty())
        m_window.adoptReferenceBase(origin);
    const QString base = m_window.referenceBase();
    QList<ElementBlock> copies = elementsFromClipboard(data);
    for (ElementBlock &copy : copies)
        copy = withRebasedReferences(copy, origin, base);
    if (copies.size() > 1) {
        pasteCopies(copies, tr("Paste"));
        return;
    }
    if (std::optional<ElementBlock> copy = elementFromClipboard(data))
        pasteCopy(withRebasedReferences(*copy, origin, base), tr("Paste"));
}

void Editor::mnuDuplicate_Click()
{
    const QList<PageElement *> group =
        m_page.browserMode() ? QList<PageElement *>() : selectedElements();
    if (group.size() > 1) {
        pasteCopies(blocksOf(*this, group), tr("Duplicate"));
        return;
    }
    const PageElement *element = m_page.browserMode() ? nullptr : selectedElement();
    if (element)
        pasteCopy(blockOf(*this, *element), tr("Duplicate"));
}

// The copy takes the next slot of its kind, as a placed element does; a full kind refuses it.
// A picture's copy is fetched again from its source.
void Editor::pasteCopy(const ElementBlock &copy, const QString &verb)
{
    const ElementKind kind = kindOf(copy);
    m_page.showStatus(QString());
    const std::optional<int> slot = nextFreeSlot(kind);
    if (!slot)
        return;
    ElementState after;
    after.block = copy;
    setSlot(after.block, *slot);
    setPosition(after.block, positionOf(copy) + QPointF(CopyOffset, CopyOffset));
    after.shown = true;
    m_page.undoStack().push(new PasteCommand(m_window.editTarget(), verb,
                                             captureElement(m_page, kind, *slot), after,
                                             m_page.document().counter(kind)));
}

// Each copy takes a slot of its kind as pasteCopy gives one, and keeps its place beside the
// others. When a kind has too few slots left nothing is pasted, and the status bar says so.
void Editor::pasteCopies(const QList<ElementBlock> &copies, const QString &verb)
{
    m_page.showStatus(QString());
    struct Slots
    {
        qint16 counter;
        QList<int> taken;
    };
    std::map<ElementKind, Slots> slotsOf;
    QList<ElementState> placed;
    QList<qint16> countersBefore;
    for (const ElementBlock &copy : copies) {
        const ElementKind kind = kindOf(copy);
        auto found = slotsOf.find(kind);
        if (found == slotsOf.end())
            found = slotsOf.emplace(kind, Slots{m_page.document().counter(kind), {}}).first;
        Slots &kindSlots = found->second;
        const SlotShown shown = m_page.document().slotShown(kind);
        const std::optional<int> slot = slotForNewElement(
            kindSlots.counter,
            [&](int candidate) { return shown(candidate) || kindSlots.taken.contains(candidate); },
            Page::SlotCount);
        if (!slot) {
            const auto needed = std::count_if(copies.cbegin(), copies.cend(),
                                              [kind](const auto &b) { return kindOf(b) == kind; });
            m_page.showStatus(tr("No room for %1 more %2: no more than %3 %2 on a page.")
                                  .arg(needed)
                                  .arg(kindsName(kind))
                                  .arg(Page::SlotCount));
            return;
        }
        countersBefore << kindSlots.counter;
        kindSlots.taken << *slot;
        kindSlots.counter = qMax(kindSlots.counter, qint16(*slot));
        ElementState after;
        after.block = copy;
        setSlot(after.block, *slot);
        setPosition(after.block, positionOf(copy) + QPointF(CopyOffset, CopyOffset));
        after.shown = true;
        placed << after;
    }
    QList<ElementRef> pasted;
    for (const ElementState &state : std::as_const(placed))
        pasted << ElementRef{kindOf(state.block), slotOf(state.block)};
    auto *step = new GroupSlotEdit(m_window.editTarget(), groupStepText(verb, placed.size()),
                                   pasted, refsOf(selectedElements()));
    for (qsizetype index = 0; index < placed.size(); ++index) {
        const ElementState &after = placed.at(index);
        new PasteCommand(m_window.editTarget(), verb,
                         captureElement(m_page, kindOf(after.block), slotOf(after.block)), after,
                         countersBefore.at(index), step);
    }
    m_page.undoStack().push(step);
}

void Editor::nudgeSelection(int dx, int dy, bool resize)
{
    const QList<PageElement *> group =
        m_page.browserMode() ? QList<PageElement *>() : selectedElements();
    if (group.size() > 1) {
        QList<GroupGeometryEdit::Change> changes;
        for (const PageElement *member : group) {
            const ElementGeometry before = geometryOf(*member);
            changes << GroupGeometryEdit::Change{
                {member->kind(), member->index()},
                before,
                nudgedGeometry(resize ? shownGeometry(*member, before) : before, dx, dy, resize)};
        }
        using Merging = GroupGeometryEdit::Merging;
        m_page.undoStack().push(new GroupGeometryEdit(m_window.editTarget(),
                                                      resize ? tr("Resize") : tr("Move"), changes,
                                                      resize ? Merging::Resizes : Merging::Moves));
        return;
    }
    const PageElement *element = m_page.browserMode() ? nullptr : selectedElement();
    if (!element)
        return;
    const ElementGeometry before = geometryOf(*element);
    const ElementGeometry after =
        nudgedGeometry(resize ? shownGeometry(*element, before) : before, dx, dy, resize);
    if (after != before)
        m_page.undoStack().push(
            new NudgeCommand(m_window.editTarget(), resize ? tr("Resize") : tr("Move"),
                             ElementRef{element->kind(), element->index()}, before, after, resize));
}
