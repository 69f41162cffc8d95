#pragma once

#include "editor/element_geometry.h"

#include <QtTest>

Q_DECLARE_METATYPE(ElementGeometry)

// An element's box as a failed comparison prints it.
namespace QTest {
template <> inline char *toString(const ElementGeometry &box)
{
    return qstrdup(QStringLiteral("(%1, %2, %3 x %4)")
                       .arg(box.left)
                       .arg(box.top)
                       .arg(box.width)
                       .arg(box.height)
                       .toUtf8()
                       .constData());
}
} // namespace QTest
