#include "editor/editor.h"

#include "app/canvas.h"
#include "app/element_blocks.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "editor/editor_window.h"
#include "editor/element_panel.h"
#include "editor/element_selection.h"
#include "editor/group_frames.h"
#include "editor/property_panels.h"
#include "editor/selection_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QUndoStack>

namespace {

// The element the selection names, shown or not; nullptr while the canvas is selected.
PageElement *namedBySelection(const Editor &editor)
{
    const std::optional<ElementRef> named = editor.selection().named();
    return named ? editor.page().element(named->kind, named->slot) : nullptr;
}

} // namespace

void Editor::showSelected(ElementKind kind, int index)
{
    PageElement *element = m_page.element(kind, index);
    if (!element)
        return;
    ElementPanel &panel = panelOf(kind);
    m_panels->show(panel.widget());
    takeSelection({kind, index});
    ElementBlock block = blockShownBy(*element);
    if (auto *shownPicture = std::get_if<PictureBlock>(&block)) {
        // The row of slot 100 exists only once a picture has been placed; a missing row is empty.
        const QListWidgetItem *source = m_window.pictureSources().item(index);
        shownPicture->source = source ? source->text() : QString();
    }
    panel.fill(block);
    // A picture without a size of its own shows the size it is drawn at: its image's, or the
    // empty frame's.
    panel.showPlace(shownGeometry(*element, geometryOf(*element)));
    refreshEditing();
}

void Editor::Buttonn_Click(int index)
{
    // In browser mode the click follows the element's link instead.
    if (m_page.browserMode()) {
        m_window.followLink(m_page.button(index));
        return;
    }
    showSelected(ElementKind::Button, index);
}

void Editor::Buttonn_MouseDown(int index, int, int, float, float)
{
    // A press selects whatever the mouse button; in browser mode only the click counts.
    if (m_page.browserMode())
        return;
    Buttonn_Click(index);
}

void Editor::Labell_Click(int index)
{
    // In browser mode the click follows the element's link instead.
    if (m_page.browserMode()) {
        m_window.followLink(m_page.label(index));
        return;
    }
    showSelected(ElementKind::Label, index);
}

void Editor::Picturee_Click(int index)
{
    // In browser mode the click follows the element's link instead.
    if (m_page.browserMode()) {
        m_window.followLink(m_page.picture(index));
        return;
    }
    showSelected(ElementKind::Picture, index);
}

void Editor::showElement(PageElement *element)
{
    switch (element->kind()) {
    case ElementKind::Button:
        Buttonn_Click(element->index());
        break;
    case ElementKind::Label:
        Labell_Click(element->index());
        break;
    case ElementKind::Picture:
        Picturee_Click(element->index());
        break;
    }
}

void Editor::selectCanvas()
{
    m_panels->show(m_panels->workspacePanel());
    m_selection->selectCanvas();
    const Page &page = m_page.document().page();
    m_panels->showPage(page.title, page.colour, page.background);
    refreshEditing();
}

void Editor::selectElement(PageElement *element)
{
    if (m_page.browserMode() || !element)
        return;
    showElement(element);
}

void Editor::takeSelection(ElementRef element)
{
    if (m_keepGroup && m_selection->contains(element))
        m_selection->selectAll(m_selection->elements());
    else
        m_selection->select(element);
}

PageElement *Editor::selectedElement() const
{
    if (!m_selection->isOnPage())
        return nullptr;
    PageElement *element = namedBySelection(*this);
    return element && !element->widget()->isHidden() ? element : nullptr;
}

void Editor::showEdited(PageElement *element)
{
    if (!element->widget()->isHidden())
        selectElement(element);
    else if (namedBySelection(*this) == element)
        selectCanvas();
}

void Editor::refreshPanelPlace(const PageElement *element)
{
    if (namedBySelection(*this) != element)
        return;
    panelOf(element->kind()).showPlace(shownGeometry(*element, geometryOf(*element)));
}

void Editor::refreshEditing()
{
    const bool editing = !m_page.browserMode();
    m_editorActions->setEnabled(editing);
    mnuUndo->setEnabled(editing && m_page.undoStack().canUndo());
    mnuRedo->setEnabled(editing && m_page.undoStack().canRedo());
    // Escape is taken only while a placement waits for the canvas: elsewhere it means something
    // else, or nothing.
    cancelPlacementAction->setEnabled(editing && !PendingAdd.isEmpty());
    m_selectionFrame->setSuppressed(!editing);
    PageElement *selected = m_selection->isOnPage() ? namedBySelection(*this) : nullptr;
    m_selectionFrame->setTarget(selected ? selected->widget() : nullptr);
    QList<QWidget *> others;
    for (const ElementRef &member : m_selection->elements()) {
        PageElement *shown = m_page.element(member.kind, member.slot);
        if (shown && shown != selected)
            others << shown->widget();
    }
    m_groupFrames->setSuppressed(!editing);
    m_groupFrames->setTargets(others);
    refreshGroupCommands();
}
