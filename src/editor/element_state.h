#pragma once

#include "document/element_state.h"

class PageWindow;

// The state of a slot of the page on the window's canvas, as an undo step keeps it; slot 0 is the
// kind's template, whose design values a new element starts from.
ElementState captureElement(const PageWindow &window, ElementKind kind, int slot);
