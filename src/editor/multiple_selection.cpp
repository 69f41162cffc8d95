/*
 * Keeps the editor's group selection of page elements and the Arrange menu that aligns,
 * distributes and sizes it. Select All, toggling an element and a rubber band each build a list of
 * ElementRefs and pass it to selectElements, which drops hidden and repeated members, selects the
 * canvas when none remain, and shows the last member. arrangeSelection computes new boxes from
 * what the members show and pushes them as one undoable GroupGeometryEdit named after the menu
 * command. refreshGroupCommands enables the commands by the number selected, and it does nothing
 * until createArrangeMenu has built the menu. The selecting methods do nothing in browser mode.
 */
#include "editor/editor.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/edit_commands.h"
#include "document/page_document.h"
#include "editor/editor_window.h"
#include "editor/group_frames.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// The index is what the selection stores as the slot, and m_page.element looks it up that way
// again.
ElementRef refOf(const PageElement *element)
{
    return {element->kind(), element->index()};
}

} // namespace

// Members the page no longer has, or that are hidden now, are left out, and the selection's order
// is kept, so the last entry is the one selectElements showed.
QList<PageElement *> Editor::selectedElements() const
{
    QList<PageElement *> shown;
    for (const ElementRef &member : m_selection->elements()) {
        PageElement *selected = m_page.element(member.kind, member.slot);
        if (selected && !selected->widget()->isHidden())
            shown << selected;
    }
    return shown;
}

void Editor::selectElements(const QList<ElementRef> &elements)
{
    if (m_page.browserMode())
        return;
    QList<ElementRef> shown;
    for (const ElementRef &member : elements) {
        const PageElement *selected = m_page.element(member.kind, member.slot);
        // Repeats are dropped, so a list that names an element twice still selects it once.
        if (selected && !selected->widget()->isHidden() && !shown.contains(member))
            shown << member;
    }
    // A list left with no shown member selects the canvas instead of an empty group.
    if (shown.isEmpty()) {
        selectCanvas();
        return;
    }
    m_selection->selectAll(shown);
    // The flag is true only while showElement runs from here, and false for every other call.
    m_keepGroup = true;
    showElement(m_page.element(shown.last().kind, shown.last().slot));
    m_keepGroup = false;
}

void Editor::toggleElement(PageElement *element)
{
    if (m_page.browserMode())
        return;
    QList<ElementRef> members;
    for (const PageElement *selected : selectedElements())
        members << refOf(selected);
    // removeOne is false when the element was not a member, so one step either removes it or
    // appends it last, where it becomes the shown member. With A and B selected, toggling B leaves
    // A, and toggling C gives A, B, C with C shown.
    if (!members.removeOne(refOf(element)))
        members << refOf(element);
    selectElements(members);
}

void Editor::mnuSelectAll_Click()
{
    if (m_page.browserMode())
        return;
    QList<ElementRef> every;
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            // A slot shown at no size (one the page file left without lines) is nothing the user
            // can see or click, and nothing to arrange.
            const PageElement *candidate = m_page.element(kind, slot);
            if (candidate && !candidate->widget()->isHidden() &&
                !candidate->widget()->size().isEmpty())
                every << ElementRef{kind, slot};
        }
    }
    selectElements(every);
}

void Editor::clearSelection()
{
    if (!m_page.browserMode())
        selectCanvas();
}

void Editor::selectTouching(const QRect &band, bool adding)
{
    if (m_page.browserMode())
        return;
    QList<ElementRef> touched;
    // When adding, the current members come first, so the last element the band touches is shown;
    // any already selected are dropped again by selectElements.
    if (adding) {
        for (const PageElement *selected : selectedElements())
            touched << refOf(selected);
    }
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            const PageElement *candidate = m_page.element(kind, slot);
            // Any overlap with the band counts; an element need not lie wholly inside it.
            if (candidate && !candidate->widget()->isHidden() &&
                candidate->widget()->geometry().intersects(band))
                touched << ElementRef{kind, slot};
        }
    }
    selectElements(touched);
}

void Editor::arrangeSelection(Arrangement arrangement)
{
    const QList<PageElement *> elements =
        m_page.browserMode() ? QList<PageElement *>() : selectedElements();
    // With fewer members than the arrangement needs, nothing is changed and no undo step is made.
    if (elements.size() < fewestToArrange(arrangement))
        return;
    // Pictures without a size of their own are arranged by the size they show; they keep having
    // none unless the arrangement gives them a width or a height.
    QList<ElementGeometry> boxes;
    for (const PageElement *member : elements)
        boxes << shownGeometry(*member, geometryOf(*member));
    // arranged gets the index of the last member, the one selectElements showed.
    const QList<ElementGeometry> result = arranged(boxes, arrangement, boxes.size() - 1);
    QList<GroupGeometryEdit::Change> changes;
    bool changed = false;
    for (qsizetype index = 0; index < elements.size(); ++index) {
        const ElementGeometry before = geometryOf(*elements.at(index));
        ElementGeometry after = before;
        // The position is always taken from the result. A width or height is written only where
        // the arrangement changed the shown value, so a member whose shown width stays 100 keeps
        // its own width unchanged in `after`.
        after.left = result.at(index).left;
        after.top = result.at(index).top;
        if (result.at(index).width != boxes.at(index).width)
            after.width = result.at(index).width;
        if (result.at(index).height != boxes.at(index).height)
            after.height = result.at(index).height;
        changed = changed || after != before;
        changes << GroupGeometryEdit::Change{refOf(elements.at(index)), before, after};
    }
    // The action recorded for this arrangement gives the undo step its text; when no action
    // matches, no step is pushed.
    const auto found =
        std::find_if(m_arrangeActions.cbegin(), m_arrangeActions.cend(),
                     [arrangement](const auto &entry) { return entry.second == arrangement; });
    // An arrangement that changes nothing is no step.
    if (changed && found != m_arrangeActions.cend())
        m_page.undoStack().push(
            new GroupGeometryEdit(m_window.editTarget(), found->first->text(), changes));
}

void Editor::createArrangeMenu()
{
    mnuSelectAll = new QAction(tr("Select All"), &m_page);
    mnuSelectAll->setObjectName(QStringLiteral("mnuSelectAll"));
    mnuSelectAll->setStatusTip(tr("Select every element of the page"));
    mnuSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Ctrl+A in a text field selects its text.
    mnuSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(mnuSelectAll, &QAction::triggered, this, &Editor::mnuSelectAll_Click);
    m_editorActions->addAction(mnuSelectAll);
    m_page.canvas()->addAction(mnuSelectAll);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuSelectAll);

    clearSelectionAction = new QAction(tr("Select None"), &m_page);
    clearSelectionAction->setObjectName(QStringLiteral("clearSelection"));
    // Escape has no menu entry, and it works only while focus is in the canvas or a widget inside
    // it.
    clearSelectionAction->setShortcut(QKeySequence(Qt::Key_Escape));
    clearSelectionAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(clearSelectionAction, &QAction::triggered, this, &Editor::clearSelection);
    m_page.canvas()->addAction(clearSelectionAction);

    mnuArrange = m_page.menuBar()->addMenu(tr("Arrange"));
    mnuArrange->setObjectName(QStringLiteral("mnuArrange"));
    struct Command
    {
        // A pointer to member, so that the loop can store each new action in the Editor field the
        // entry names.
        QAction *Editor::*action;
        const char *name;
        const char *text;
        QKeyCombination shortcut;
        Arrangement arrangement;
    };
    const Command commands[] = {
        {&Editor::mnuAlignLeft, "mnuAlignLeft", QT_TR_NOOP("Align Left"), Qt::ALT | Qt::Key_A,
         Arrangement::AlignLeft},
        {&Editor::mnuAlignHorizontalCentres, "mnuAlignHorizontalCentres",
         QT_TR_NOOP("Align Horizontal Centres"), Qt::ALT | Qt::Key_H,
         Arrangement::AlignHorizontalCentres},
        {&Editor::mnuAlignRight, "mnuAlignRight", QT_TR_NOOP("Align Right"), Qt::ALT | Qt::Key_D,
         Arrangement::AlignRight},
        {&Editor::mnuAlignTop, "mnuAlignTop", QT_TR_NOOP("Align Top"), Qt::ALT | Qt::Key_W,
         Arrangement::AlignTop},
        {&Editor::mnuAlignVerticalCentres, "mnuAlignVerticalCentres",
         QT_TR_NOOP("Align Vertical Centres"), Qt::ALT | Qt::Key_V,
         Arrangement::AlignVerticalCentres},
        {&Editor::mnuAlignBottom, "mnuAlignBottom", QT_TR_NOOP("Align Bottom"), Qt::ALT | Qt::Key_S,
         Arrangement::AlignBottom},
        {&Editor::mnuDistributeHorizontally, "mnuDistributeHorizontally",
         QT_TR_NOOP("Distribute Horizontally"), Qt::ALT | Qt::SHIFT | Qt::Key_H,
         Arrangement::DistributeHorizontally},
        {&Editor::mnuDistributeVertically, "mnuDistributeVertically",
         QT_TR_NOOP("Distribute Vertically"), Qt::ALT | Qt::SHIFT | Qt::Key_V,
         Arrangement::DistributeVertically},
        {&Editor::mnuSameWidth, "mnuSameWidth", QT_TR_NOOP("Same Width"), QKeyCombination(),
         Arrangement::SameWidth},
        {&Editor::mnuSameHeight, "mnuSameHeight", QT_TR_NOOP("Same Height"), QKeyCombination(),
         Arrangement::SameHeight},
    };
    for (const Command &command : commands) {
        auto *action = new QAction(tr(command.text), &m_page);
        action->setObjectName(QLatin1String(command.name));
        // An empty combination marks the commands with no shortcut, Same Width and Same Height.
        if (command.shortcut != QKeyCombination())
            action->setShortcut(QKeySequence(command.shortcut));
        // The lambda captures a copy, because `command` refers into a table that is gone once this
        // function returns.
        const Arrangement arrangement = command.arrangement;
        connect(action, &QAction::triggered, this,
                [this, arrangement] { arrangeSelection(arrangement); });
        this->*command.action = action;
        // arrangeSelection reads these pairs for the undo text, and refreshGroupCommands reads
        // them to enable the commands.
        m_arrangeActions.append({action, arrangement});
        mnuArrange->addAction(action);
        // The distributions and the sizes after the alignments.
        if (arrangement == Arrangement::AlignBottom ||
            arrangement == Arrangement::DistributeVertically)
            mnuArrange->addSeparator();
    }
    // The new commands get their enabled state for the present selection at once.
    refreshGroupCommands();
}

void Editor::refreshGroupCommands()
{
    // Called by refreshEditing from the start, before the menus are made.
    if (!mnuArrange)
        return;
    const bool editing = !m_page.browserMode();
    // In browser mode the count is taken as 0, so every command behaves as if nothing were
    // selected.
    const qsizetype selected = editing ? selectedElements().size() : 0;
    // Select None also needs PendingAdd to be empty and at least one member selected.
    clearSelectionAction->setEnabled(editing && PendingAdd.isEmpty() && selected > 0);
    for (const auto &[action, arrangement] : std::as_const(m_arrangeActions))
        action->setEnabled(selected >= fewestToArrange(arrangement));
}
