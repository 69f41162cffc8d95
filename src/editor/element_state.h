#pragma once

#include "document/element_state.h"
#include "document/slot_use.h"

class Form1;

ElementState captureElement(const Form1 &window, ElementKind kind, int slot);
// Gives the slot named by the block exactly that state; a picture's source row is added when the
// list does not reach it yet.
void restoreElement(Form1 &window, const ElementState &state);

PageState capturePage(const Form1 &window);
void restorePage(Form1 &window, const PageState &state);

// Whether a slot of the kind shows an element.
SlotShown slotShown(const Form1 &window, ElementKind kind);
