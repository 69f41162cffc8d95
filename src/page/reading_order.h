#pragma once

#include "page/element_kind.h"
#include "page/page.h"

#include <QtGlobal>

#include <tuple>

// Where an element stands for reading a page, as a person reads it and as the keyboard walks it:
// by its top, then its left, in whole pixels. Elements at the same place keep their stacking order,
// the lower one first.
struct ReadingPlace
{
    qint64 top = 0;
    qint64 left = 0;
    int stacking = 0;

    bool operator<(const ReadingPlace &other) const
    {
        return std::tie(top, left, stacking) < std::tie(other.top, other.left, other.stacking);
    }
};

// Buttons lie above every label and picture, labels above pictures, and within a kind the higher
// slot above the lower, as the canvas stacks them: the higher the number, the higher the element.
constexpr int stackingOrder(ElementKind kind, int slot)
{
    switch (kind) {
    case ElementKind::Picture:
        return slot;
    case ElementKind::Label:
        return Page::SlotCount + slot;
    case ElementKind::Button:
        break;
    }
    return 2 * Page::SlotCount + slot;
}
