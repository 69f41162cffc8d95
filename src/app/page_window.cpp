/*
 * Typed shortcuts over the window's abstract interface: each slot accessor casts element() for its
 * kind, and the path accessors read the live document.
 */
#include "app/page_window.h"

#include "app/elements.h"
#include "document/page_document.h"

ElementButton *PageWindow::button(int slot) const
{
    // A null element stays null through the cast.
    return static_cast<ElementButton *>(element(ElementKind::Button, slot));
}

ElementLabel *PageWindow::label(int slot) const
{
    return static_cast<ElementLabel *>(element(ElementKind::Label, slot));
}

ElementPicture *PageWindow::picture(int slot) const
{
    return static_cast<ElementPicture *>(element(ElementKind::Picture, slot));
}

QString PageWindow::pageFilePath() const
{
    return document().filePath();
}

QString PageWindow::pageAddress() const
{
    return document().address();
}
