#pragma once

#include "app/main_window.h"

#include <QRectF>

#include <functional>

// Test setups give the page on the canvas what they need through its document, as the editor's
// edits do; the elements follow it.

// Gives a slot whatever `change` makes of its state.
inline void changeSlot(Form1 &window, ElementRef slot,
                       const std::function<void(ElementState &)> &change)
{
    ElementState state = window.document().element(slot);
    change(state);
    window.document().setElement(state);
}

// Gives a slot whatever `change` makes of its block, of the kind's own type.
template <typename Block>
void changeBlock(Form1 &window, int slot, const std::function<void(Block &)> &change)
{
    constexpr ElementKind kind = std::is_same_v<Block, ButtonBlock>  ? ElementKind::Button
                                 : std::is_same_v<Block, LabelBlock> ? ElementKind::Label
                                                                     : ElementKind::Picture;
    changeSlot(window, {kind, slot},
               [&change](ElementState &state) { change(std::get<Block>(state.block)); });
}

// Shows or hides a slot.
inline void showSlot(Form1 &window, ElementRef slot, bool shown = true)
{
    changeSlot(window, slot, [shown](ElementState &state) { state.shown = shown; });
}

// Puts a slot's element at a place and size, in page pixels, and shows it.
inline void placeSlot(Form1 &window, ElementRef slot, QRectF geometry)
{
    changeSlot(window, slot, [geometry](ElementState &state) {
        std::visit(
            [geometry](auto &block) {
                block.left = float(geometry.left());
                block.top = float(geometry.top());
                block.width = float(geometry.width());
                block.height = float(geometry.height());
            },
            state.block);
        state.shown = true;
    });
}
