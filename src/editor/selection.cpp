#include "app/main_window.h"

#include "app/canvas.h"
#include "app/element_blocks.h"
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
PageElement *namedBySelection(const Form1 &window)
{
    const std::optional<ElementRef> named = window.selection().named();
    return named ? window.element(named->kind, named->slot) : nullptr;
}

} // namespace

void Form1::showSelected(ElementKind kind, int index)
{
    PageElement *element = this->element(kind, index);
    if (!element)
        return;
    ElementPanel &panel = panelOf(kind);
    m_panels->show(panel.widget());
    takeSelection({kind, index});
    ElementBlock block = blockShownBy(*element);
    if (auto *shownPicture = std::get_if<PictureBlock>(&block)) {
        // The row of slot 100 exists only once a picture has been placed; a missing row is empty.
        const QListWidgetItem *source = lstPictureUrls->item(index);
        shownPicture->source = source ? source->text() : QString();
    }
    panel.fill(block);
    // A picture without a size of its own shows the size it is drawn at: its image's, or the
    // empty frame's.
    panel.showPlace(shownGeometry(*element, geometryOf(*element)));
    refreshEditing();
}

void Form1::Buttonn_Click(int index)
{
    // In browser mode the click follows the element's link instead.
    if (BrowserMode) {
        followLink(button(index));
        return;
    }
    showSelected(ElementKind::Button, index);
}

void Form1::Buttonn_MouseDown(int index, int, int, float, float)
{
    // A press selects whatever the mouse button; in browser mode only the click counts.
    if (BrowserMode)
        return;
    Buttonn_Click(index);
}

void Form1::Labell_Click(int index)
{
    // In browser mode the click follows the element's link instead.
    if (BrowserMode) {
        followLink(label(index));
        return;
    }
    showSelected(ElementKind::Label, index);
}

void Form1::Picturee_Click(int index)
{
    // In browser mode the click follows the element's link instead.
    if (BrowserMode) {
        followLink(picture(index));
        return;
    }
    showSelected(ElementKind::Picture, index);
}

void Form1::selectCanvas()
{
    m_panels->show(m_panels->workspacePanel());
    m_selection->selectCanvas();
    const Page &page = m_document->page();
    m_panels->showPage(page.title, page.colour, page.background);
    refreshEditing();
}

void Form1::selectElement(PageElement *element)
{
    if (BrowserMode || !element)
        return;
    showElement(element);
}

void Form1::takeSelection(ElementRef element)
{
    if (m_keepGroup && m_selection->contains(element))
        m_selection->selectAll(m_selection->elements());
    else
        m_selection->select(element);
}

PageElement *Form1::selectedElement() const
{
    if (!m_selection->isOnPage())
        return nullptr;
    PageElement *element = namedBySelection(*this);
    return element && !element->widget()->isHidden() ? element : nullptr;
}

void Form1::showEdited(PageElement *element)
{
    if (!element->widget()->isHidden())
        selectElement(element);
    else if (namedBySelection(*this) == element)
        selectCanvas();
}

void Form1::refreshPanelPlace(const PageElement *element)
{
    if (namedBySelection(*this) != element)
        return;
    panelOf(element->kind()).showPlace(shownGeometry(*element, geometryOf(*element)));
}

void Form1::refreshEditing()
{
    const bool editing = !BrowserMode;
    m_editorActions->setEnabled(editing);
    mnuUndo->setEnabled(editing && m_undoStack->canUndo());
    mnuRedo->setEnabled(editing && m_undoStack->canRedo());
    // Escape is taken only while a placement waits for the canvas: elsewhere it means something
    // else, or nothing.
    cancelPlacementAction->setEnabled(editing && !PendingAdd.isEmpty());
    m_selectionFrame->setSuppressed(!editing);
    PageElement *selected = m_selection->isOnPage() ? namedBySelection(*this) : nullptr;
    m_selectionFrame->setTarget(selected ? selected->widget() : nullptr);
    QList<QWidget *> others;
    for (const ElementRef &member : m_selection->elements()) {
        PageElement *shown = element(member.kind, member.slot);
        if (shown && shown != selected)
            others << shown->widget();
    }
    m_groupFrames->setSuppressed(!editing);
    m_groupFrames->setTargets(others);
    refreshGroupCommands();
}
