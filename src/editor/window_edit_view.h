#pragma once

#include "document/edit_view.h"

class Form1;

// The window as the view of the page its undo steps edit: its selection, panels, canvas and
// picture fetcher.
class WindowEditView : public EditView
{
public:
    explicit WindowEditView(Form1 &window) : m_window(window) {}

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
    Form1 &m_window;
};
