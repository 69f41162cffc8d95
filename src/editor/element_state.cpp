#include "editor/element_state.h"

#include "app/page_window.h"
#include "document/page_document.h"

ElementState captureElement(const PageWindow &window, ElementKind kind, int slot)
{
    // Slot 0 is the kind's template, which holds the design values a new element starts from.
    if (slot == 0) {
        switch (kind) {
        case ElementKind::Button:
            return {ButtonBlock{}, false, QImage()};
        case ElementKind::Label:
            return {LabelBlock{}, false, QImage()};
        case ElementKind::Picture:
            break;
        }
        return {PictureBlock{}, false, QImage()};
    }
    // The block's own `shown` and `standsEmpty` stay as a template has them: the state's `shown`
    // says whether the slot is shown, and standing empty is no part of what an edit gives back.
    ElementState state = window.document().element({kind, slot});
    std::visit([](auto &block) { block.shown = false; }, state.block);
    if (auto *picture = std::get_if<PictureBlock>(&state.block))
        picture->standsEmpty = false;
    return state;
}
