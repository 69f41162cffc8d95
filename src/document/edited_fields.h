#pragma once

#include "page/page.h"

// Apply with several elements selected: the fields the user edited on the primary's panel, those
// in which `after` differs from `before`, are given to `target`, an element of the same kind; its
// other fields, and its slot, stay. A target of another kind comes back unchanged.
ElementBlock withEditedFields(ElementBlock target, const ElementBlock &before,
                              const ElementBlock &after);
