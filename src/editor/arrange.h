#pragma once

#include "editor/element_geometry.h"

#include <QList>
#include <QString>

// The commands of the Arrange menu. Aligning lines the elements up on an edge or centre of the
// box that holds them all; distributing leaves equal gaps between neighbours, the outermost two
// staying put; Same Width and Same Height give every element the primary's.
enum class Arrangement
{
    AlignLeft,
    AlignHorizontalCentres,
    AlignRight,
    AlignTop,
    AlignVerticalCentres,
    AlignBottom,
    DistributeHorizontally,
    DistributeVertically,
    SameWidth,
    SameHeight
};

// The fewest elements the arrangement does anything with: two, and three to distribute.
int fewestToArrange(Arrangement arrangement);

// The boxes after the arrangement, in the order given. `primary` is the index of the primary's box.
// Too few boxes come back unchanged.
QList<ElementGeometry> arranged(const QList<ElementGeometry> &boxes, Arrangement arrangement,
                                qsizetype primary);
