#pragma once

#include "document/element_state.h"

class Form1;

// The state of a slot of the page on the window's canvas, as an undo step keeps it; slot 0 is the
// kind's template, whose design values a new element starts from.
ElementState captureElement(const Form1 &window, ElementKind kind, int slot);
