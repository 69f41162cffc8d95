#pragma once

#include "document/element_state.h"
#include "document/reference_rewrite.h"
#include "editor/element_panel.h"
#include "page/element_kind.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QFrame;
class QLineEdit;
class QStackedLayout;

// The property panels in the panel container: a stack of the workspace panel, which shows the
// page's own fields, a panel per element kind, made from the field table, and the empty `Idle`.
// One of them shows at a time. The panels' tag texts are the selection's (ElementSelection).
class PropertyPanels
{
public:
    // Builds the stack in the container's top part, of the size given. The swatches and "..."
    // buttons only show; the editor connects their clicks to its handlers, found by objectName.
    PropertyPanels(QWidget *container, QSize stackSize);
    ~PropertyPanels();

    QWidget *workspacePanel() const { return m_workspace; }
    QWidget *panelOf(ElementKind kind) const { return elementPanel(kind).widget(); }
    ElementPanel &elementPanel(ElementKind kind) const { return *m_elements[std::size_t(kind)]; }
    // The control of the panels with the objectName.
    template <typename Control> Control *control(const char *name) const
    {
        return m_stackArea->findChild<Control *>(QLatin1String(name));
    }

    // Brings the panel to the front.
    void show(QWidget *panel);
    QWidget *shown() const;

    // The page's own fields: its title, background colour and background picture.
    void showPage(const QString &title, quint32 colour, const QString &background);
    // The page's state with the workspace panel's fields taken as Apply takes them.
    PageState pageAsApplied(const PageState &before) const;

    // Rewrites what the link and picture fields show, applied or not.
    void rewriteReferences(const ReferenceRewrite &rewrite);

    // The panels take the width of the container.
    void layOut(int width);

private:
    void createWorkspaceFields();

    QWidget *m_stackArea = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_idle = nullptr;
    QWidget *m_workspace = nullptr;
    QLineEdit *m_title = nullptr;
    QFrame *m_colour = nullptr;
    QLineEdit *m_background = nullptr;
    std::array<std::unique_ptr<ElementPanel>, 3> m_elements;
};
