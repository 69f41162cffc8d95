#include "app/main_window.h"

#include "editor/property_panels.h"

#include <QKeyEvent>
#include <QPushButton>

ElementPanel &Editor::panelOf(ElementKind kind) const
{
    return m_panels->elementPanel(kind);
}

void Editor::layOutPanels()
{
    const int width = m_window.Picture2->width();
    m_panels->layOut(width);
    m_window.cmdApply->resize(width, m_window.cmdApply->height());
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
