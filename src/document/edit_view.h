#pragma once

#include "document/element_state.h"

#include <QList>
#include <QString>

class PageDocument;

// What an undo step asks of whoever shows the page it edits, beyond changing the page document:
// the selection, the panel's place fields, the elements' stacking and the pictures to fetch. The
// window answers them; a step needs no window to be made, undone and redone.
class EditView
{
public:
    virtual ~EditView() = default;
    // A step is about to give the slot a whole state: the view makes room to show it.
    virtual void restoringSlot(ElementRef element) = 0;
    // After an undo or redo: selects the element when it is shown, or else the canvas when the
    // element was the selection.
    virtual void showEdited(ElementRef element) = 0;
    // Selects the one element, which becomes the primary.
    virtual void selectElement(ElementRef element) = 0;
    // Selects the elements of the list that are shown, the last the primary; the canvas when none
    // is.
    virtual void selectElements(const QList<ElementRef> &elements) = 0;
    virtual void selectCanvas() = 0;
    // The panel's place and size fields follow the element when the panel shows it.
    virtual void refreshPlace(ElementRef element) = 0;
    // A placed or pasted element lies above the others of its layer.
    virtual void bringToFront(ElementRef element) = 0;
    // Fetches the picture a picture slot names, or the page's background picture.
    virtual void requestPicture(const QString &reference, int slot) = 0;
    virtual void requestBackground(const QString &reference) = 0;
};

// The page a step edits and the view that shows it.
struct EditTarget
{
    PageDocument &document;
    EditView &view;
};
