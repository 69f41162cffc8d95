#pragma once

#include "page/element_kind.h"
#include "page/page.h"

#include <array>

class ElementButton;
class ElementLabel;
class ElementPicture;
class PageElement;
class PageEvents;
class QWidget;

// The element slots on the canvas: a pool of buttons, one of labels and one of pictures, each
// with its template in slot 0 (the design values that a slot never used is saved with) and the
// slots 1 to 100 that pages use.
class ElementPools
{
public:
    static constexpr int SlotCount = Page::SlotCount;

    // Makes every slot on the canvas, reporting to the events; the templates hidden, every other
    // slot as its template is.
    ElementPools(PageEvents *events, QWidget *canvas);

    // The widget of a slot; nullptr for a slot outside 0 to 100.
    PageElement *element(ElementKind kind, int slot) const;
    // Returns the slot of every pool to its template: nothing is there.
    void resetSlot(int slot);
    // Browser mode: the elements are dragged only by hand, and every slot, 100 included, follows
    // the mode for the keyboard.
    void setBrowsing(bool browsing);

private:
    std::array<ElementButton *, SlotCount + 1> m_buttons{};
    std::array<ElementLabel *, SlotCount + 1> m_labels{};
    std::array<ElementPicture *, SlotCount + 1> m_pictures{};
};
