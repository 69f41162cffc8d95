#pragma once

#include "document/edit_view.h"

class Editor;
class PageWindow;

// The window as the view of the page its undo steps edit: its selection, panels, canvas and
// picture fetcher.
class WindowEditView : public EditView
{
public:
    WindowEditView(PageWindow &window, Editor &editor) : m_window(window), m_editor(editor) {}

    void restoringSlot(ElementRef element) override;
    void showEdited(ElementRef element) override;
    void selectElement(ElementRef element) override;
    void selectElements(const QList<ElementRef> &elements) override;
    void selectCanvas() override;
    void refreshPlace(ElementRef element) override;
    void bringToFront(ElementRef element) override;
    void requestPicture(const QString &reference, int slot) override;
    void requestBackground(const QString &reference) override;

private:
    PageWindow &m_window;
    Editor &m_editor;
};
