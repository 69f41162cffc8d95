/*
 * Numbers the blocks of every kind from 1 to SlotCount, so each block carries its own slot.
 */
#include "page/page.h"

Page::Page()
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        button(slot).slot = slot;
        label(slot).slot = slot;
        picture(slot).slot = slot;
    }
}
