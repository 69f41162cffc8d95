#include "editor/element_state.h"

#include "app/main_window.h"

#include <QListWidget>

ElementState captureElement(const Form1 &window, ElementKind kind, int slot)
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

void restoreElement(Form1 &window, const ElementState &state)
{
    const int slot = slotOf(state.block);
    if (!window.element(kindOf(state.block), slot))
        return;
    // The picture-source list has a row for each picture slot given a source.
    if (kindOf(state.block) == ElementKind::Picture) {
        while (window.lstPictureUrls->count() <= slot)
            window.lstPictureUrls->addItem(QString());
    }
    window.document().setElement(state);
}

PageState capturePage(const Form1 &window)
{
    return window.document().pageState();
}

void restorePage(Form1 &window, const PageState &state)
{
    window.document().setPageState(state);
}

SlotShown slotShown(const Form1 &window, ElementKind kind)
{
    return window.document().slotShown(kind);
}
