/*
 * Builds the editor's parts: the group and selection frames on the page's canvas, then the
 * property panels, whose swatch and browse buttons are wired to handlers, and the selection that
 * holds the container and each kind's panel. The selection exists only once createPanels has run,
 * so leavePage needs that call first.
 */
#include "editor/editor.h"

#include "app/canvas.h"
#include "app/page_window.h"
#include "editor/alt_keys.h"
#include "editor/colour_swatch.h"
#include "editor/editor_window.h"
#include "editor/group_frames.h"
#include "editor/property_panels.h"
#include "editor/selection_frame.h"

#include <QPushButton>

// m_window binds to the window only after m_host has taken ownership, which the members' declared
// order ensures; parented to the page window, the editor is deleted with it.
Editor::Editor(PageWindow &page, std::unique_ptr<EditorWindow> window)
    : QObject(&page), m_page(page), m_host(std::move(window)), m_window(*m_host)
{}

Editor::~Editor() = default;

void Editor::createGroupFrames()
{
    m_groupFrames = new GroupFrames(m_page.canvas());
    m_page.canvas()->keepAbove(m_groupFrames);
}

void Editor::createSelectionFrame()
{
    m_selectionFrame = new SelectionFrame(m_page.canvas());
    m_page.canvas()->keepAbove(m_selectionFrame);
}

void Editor::createPanels(QWidget *container, QSize stackSize)
{
    m_panels = std::make_unique<PropertyPanels>(container, stackSize);
    // The buttons are wired before the selection is built, so both happen on the same panels.
    connectPanelButtons();
    m_selection = std::make_unique<ElementSelection>(ElementSelection::TagHolders{
        container, m_panels->panelOf(ElementKind::Button), m_panels->panelOf(ElementKind::Label),
        m_panels->panelOf(ElementKind::Picture)});
    new AltKeysTypeNothing(container);
    layOutPanels();
}

void Editor::connectPanelButtons()
{
    // Each swatch and "..." button of the panels has its handler by the control's name.
    const auto swatch = [this](const char *name, void (Editor::*handler)()) {
        connect(m_panels->control<ColourSwatch>(name), &ColourSwatch::clicked, this, handler);
    };
    swatch("pctWorkColor", &Editor::pctWorkColor_Click);
    swatch("pctLabelForeColor", &Editor::pctLabelForeColor_Click);
    swatch("pctLabelBackColor", &Editor::pctLabelBackColor_Click);
    const auto browse = [this](const char *name, void (Editor::*handler)()) {
        connect(m_panels->control<QPushButton>(name), &QPushButton::clicked, this, handler);
    };
    browse("cmdBackPicBrowse", &Editor::cmdBackPicBrowse_Click);
    browse("cmdPicBrowse", &Editor::cmdPicBrowse_Click);
}

void Editor::leavePage()
{
    // m_selection is null until createPanels runs.
    m_selection->leavePage();
}
