#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// Which slots of a kind hold an element: a slot is in use while it is shown. The counter of a kind
// is the highest slot counted as in use; these functions keep it from running away from what the
// page shows, so that deleted elements never use up the slots of their kind.
using SlotShown = std::function<bool(int slot)>;

// The highest shown slot from 1 to the counter, 0 for none: what a delete lowers the counter to.
qint16 highestSlotInUse(qint16 counter, const SlotShown &shown);

// The slot a new element of the kind takes: the one after the counter while the counter is below
// the last slot, or else the lowest slot that shows nothing; none when every slot shows an element.
std::optional<int> slotForNewElement(qint16 counter, const SlotShown &shown, int lastSlot);
