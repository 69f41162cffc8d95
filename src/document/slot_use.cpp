/*
 * Picks counter values and free slots for one kind of element, asking a callback which slots show
 * something.
 */
#include "document/slot_use.h"

#include <algorithm>

qint16 highestSlotInUse(qint16 counter, const SlotShown &shown)
{
    for (int slot = counter; slot >= 1; --slot) {
        if (shown(slot))
            return qint16(slot);
    }
    return 0;
}

std::optional<int> slotForNewElement(qint16 counter, const SlotShown &shown, int lastSlot)
{
    // A negative counter counts as 0, so the first new element takes slot 1.
    const int highest = std::max<int>(counter, 0);
    if (highest < lastSlot)
        return highest + 1;
    for (int slot = 1; slot <= lastSlot; ++slot) {
        if (!shown(slot))
            return slot;
    }
    return std::nullopt;
}
