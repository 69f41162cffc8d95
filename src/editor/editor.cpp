#include "editor/editor.h"

#include "app/canvas.h"
#include "app/page_window.h"
#include "editor/alt_keys.h"
#include "editor/editor_window.h"
#include "editor/group_frames.h"
#include "editor/property_panels.h"
#include "editor/selection_frame.h"

#include <QFrame>
#include <QLineEdit>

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
    m_panels = std::make_unique<PropertyPanels>(
        container, stackSize,
        PropertyPanels::Choosers{[this](QFrame *swatch) { chooseSwatchColour(swatch); },
                                 [this](QLineEdit *field) { choosePictureFile(field); }});
    m_selection = std::make_unique<ElementSelection>(ElementSelection::TagHolders{
        container, m_panels->panelOf(ElementKind::Button), m_panels->panelOf(ElementKind::Label),
        m_panels->panelOf(ElementKind::Picture)});
    new AltKeysTypeNothing(container);
    layOutPanels();
}

void Editor::leavePage()
{
    m_selection->leavePage();
}
