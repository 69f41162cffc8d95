#include "editor/editor.h"

#include "editor/editor_window.h"
#include "editor/property_panels.h"

#include <QKeyEvent>
#include <QPushButton>

ElementPanel &Editor::panelOf(ElementKind kind) const
{
    return m_panels->elementPanel(kind);
}

void Editor::layOutPanels()
{
    const QWidget &container = m_window.panelContainer();
    const int width = container.width();
    m_panels->layOut(width);
    // Apply sits below the panels, as wide.
    if (auto *apply = container.findChild<QPushButton *>(QStringLiteral("cmdApply")))
        apply->resize(width, apply->height());
}

bool Editor::panelContainerEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        layOutPanels();
        return false;
    }
    // Enter in a field reaches the container when the field has no use for it: it applies the
    // panel, as the Apply button does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdApply_Click();
            return true;
        }
    }
    return false;
}
