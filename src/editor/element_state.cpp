#include "editor/element_state.h"

#include "app/canvas.h"
#include "app/element_blocks.h"
#include "app/main_window.h"

#include <QListWidget>

namespace {

QString pictureSource(const Form1 &window, int slot)
{
    const QListWidgetItem *row = window.lstPictureUrls->item(slot);
    return row ? row->text() : QString();
}

} // namespace

ElementState captureElement(const Form1 &window, ElementKind kind, int slot)
{
    ElementState state;
    switch (kind) {
    case ElementKind::Button:
        state.block = describeButton(*window.button(slot));
        break;
    case ElementKind::Label:
        state.block = describeLabel(*window.label(slot));
        break;
    case ElementKind::Picture:
        state.block = describePicture(*window.picture(slot), pictureSource(window, slot));
        state.image = window.picture(slot)->image();
        break;
    }
    state.shown = !window.element(kind, slot)->widget()->isHidden();
    return state;
}

void restoreElement(Form1 &window, const ElementState &state)
{
    const int slot = slotOf(state.block);
    PageElement *element = window.element(kindOf(state.block), slot);
    if (!element)
        return;
    if (const auto *button = std::get_if<ButtonBlock>(&state.block)) {
        applyBlock(*window.button(slot), *button);
    } else if (const auto *label = std::get_if<LabelBlock>(&state.block)) {
        applyBlock(*window.label(slot), *label);
    } else if (const auto *picture = std::get_if<PictureBlock>(&state.block)) {
        // The picture first: taking one may give the element the picture's size, which the
        // block's size then replaces.
        window.picture(slot)->setImage(state.image);
        applyBlock(*window.picture(slot), *picture);
        while (window.lstPictureUrls->count() <= slot)
            window.lstPictureUrls->addItem(QString());
        window.lstPictureUrls->item(slot)->setText(picture->source);
    }
    element->widget()->setVisible(state.shown);
}

PageState capturePage(const Form1 &window)
{
    return window.document().pageState();
}

void restorePage(Form1 &window, const PageState &state)
{
    window.document().setPageState(state);
}

qint16 &slotCounter(Form1 &window, ElementKind kind)
{
    switch (kind) {
    case ElementKind::Button:
        return window.ButtonCount;
    case ElementKind::Label:
        return window.LabelCount;
    case ElementKind::Picture:
        break;
    }
    return window.PictureCount;
}

SlotShown slotShown(const Form1 &window, ElementKind kind)
{
    return [&window, kind](int slot) {
        const PageElement *element = window.element(kind, slot);
        return element && !element->widget()->isHidden();
    };
}
