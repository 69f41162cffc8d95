// Snapping a dragged box to the other elements' edges and centres, and to the grid.

#include "editor/snapping.h"
#include "support/geometry_text.h"

#include <QtTest>

using Boxes = QList<ElementGeometry>;
using Lines = QList<QLineF>;

// Run without a QApplication through QTEST_APPLESS_MAIN, so the snapping functions are tested as
// plain geometry on x, y, width and height boxes.
class SnappingTest : public QObject
{
    Q_OBJECT

private slots:
    void toOthers_data();
    void toOthers();
    void toGrid_data();
    void toGrid();
    void sizing_data();
    void sizing();
};

void SnappingTest::toOthers_data()
{
    QTest::addColumn<ElementGeometry>("box");
    QTest::addColumn<Boxes>("others");
    QTest::addColumn<ElementGeometry>("expected");
    QTest::addColumn<Lines>("guides");

    // One other box: left 100, top 100, width 40, height 20, so its vertical edges are at 100 and
    // 140 with the centre at 120, and its horizontal edges are at 100 and 120.
    const Boxes one{{100, 100, 40, 20}};
    // Boxes 3 or 4 px off snap and 5 px off does not, so snapping reaches less than 5 px. The
    // guide is a vertical line at the matched x, from the other's top at 100 down to the moved
    // box's bottom at 310.
    QTest::newRow("left edge 3 px off")
        << ElementGeometry{103, 300, 10, 10} << one << ElementGeometry{100, 300, 10, 10}
        << Lines{{100, 100, 100, 310}};
    QTest::newRow("left edge 4 px off")
        << ElementGeometry{96, 300, 30, 10} << one << ElementGeometry{100, 300, 30, 10}
        << Lines{{100, 100, 100, 310}};
    QTest::newRow("5 px off stays")
        << ElementGeometry{105, 300, 10, 10} << one << ElementGeometry{105, 300, 10, 10} << Lines{};
    // The other's centre is at 120; this box's at 118.5.
    QTest::newRow("centre to centre")
        << ElementGeometry{113.5, 300, 10, 10} << one << ElementGeometry{115, 300, 10, 10}
        << Lines{{120, 100, 120, 310}};
    // Its right edge at 98 goes to the other's left edge at 100.
    QTest::newRow("right edge to left edge")
        << ElementGeometry{68, 300, 30, 10} << one << ElementGeometry{70, 300, 30, 10}
        << Lines{{100, 100, 100, 310}};
    // The top at 122 is 2 px from the other's bottom at 120. x = 2 is far from every vertical
    // edge, so only y moves, and the guide runs from the box's left at 2 to the other's right at
    // 140.
    QTest::newRow("both ways at once")
        << ElementGeometry{2, 122, 10, 10} << one << ElementGeometry{2, 120, 10, 10}
        << Lines{{2, 120, 140, 120}};
    // With both axes snapped, the vertical guide comes before the horizontal one; the list compare
    // depends on that order.
    QTest::newRow("top and left") << ElementGeometry{101, 98, 20, 20} << one
                                  << ElementGeometry{100, 100, 20, 20}
                                  << Lines{{100, 100, 100, 120}, {100, 100, 140, 100}};
    // Left 203 is 3 px from 200 and 1 px from 204, so the 1 px move wins. The guide runs from the
    // box's top at 0 to the nearer box's bottom at 90.
    QTest::newRow("the nearer of two")
        << ElementGeometry{203, 0, 10, 10} << Boxes{{200, 50, 10, 10}, {204, 80, 10, 10}}
        << ElementGeometry{204, 0, 10, 10} << Lines{{204, 0, 204, 90}};
    QTest::newRow("nothing else") << ElementGeometry{3, 4, 5, 6} << Boxes{}
                                  << ElementGeometry{3, 4, 5, 6} << Lines{};
}

void SnappingTest::toOthers()
{
    QFETCH(ElementGeometry, box);
    QFETCH(Boxes, others);
    QFETCH(ElementGeometry, expected);
    QFETCH(Lines, guides);
    const Snapped snapped = snapToOthers(box, others);
    QCOMPARE(snapped.box, expected);
    QCOMPARE(snapped.guides, guides);
}

// Only the position moves, to the nearest multiple of the spacing: 11 and 19 fall to 8 and 16, 13
// and 21 rise to 16 and 24, -13 goes to -16 and -2.5 to 0. The size is kept, and a spacing of 0
// leaves the box as it is.
void SnappingTest::toGrid_data()
{
    QTest::addColumn<ElementGeometry>("box");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<ElementGeometry>("expected");
    QTest::newRow("down") << ElementGeometry{11, 19, 5, 5} << 8 << ElementGeometry{8, 16, 5, 5};
    QTest::newRow("up") << ElementGeometry{13, 21, 5, 5} << 8 << ElementGeometry{16, 24, 5, 5};
    QTest::newRow("negative") << ElementGeometry{-13, -2.5, 5, 5} << 8
                              << ElementGeometry{-16, 0, 5, 5};
    QTest::newRow("no grid") << ElementGeometry{3, 3, 5, 5} << 0 << ElementGeometry{3, 3, 5, 5};
}

void SnappingTest::toGrid()
{
    QFETCH(ElementGeometry, box);
    QFETCH(int, spacing);
    QFETCH(ElementGeometry, expected);
    QCOMPARE(snapToGrid(box, spacing), expected);
}

void SnappingTest::sizing_data()
{
    QTest::addColumn<ElementGeometry>("box");
    QTest::addColumn<int>("handle");
    QTest::addColumn<Boxes>("others");
    QTest::addColumn<int>("grid");
    QTest::addColumn<ElementGeometry>("expected");
    QTest::addColumn<Lines>("guides");
    // The right edge at 60 is 2 px from the other's left at 62, so the width grows from 50 to 52.
    // In sizing rows the guide spans only the sized box's own height, here 10 to 30.
    QTest::newRow("right edge to another's left")
        << ElementGeometry{10, 10, 50, 20} << int(ResizeHandle::Right) << Boxes{{62, 100, 10, 10}}
        << 0 << ElementGeometry{10, 10, 52, 20} << Lines{{62, 10, 62, 30}};
    // The left edge is not the handle's: it stays, however near another's it is.
    QTest::newRow("only the held edges")
        << ElementGeometry{98, 300, 20, 10} << int(ResizeHandle::Right) << Boxes{{100, 0, 10, 10}}
        << 0 << ElementGeometry{98, 300, 20, 10} << Lines{};
    // The left edge moves from 103 to 100 while the right edge stays at 153, so the width grows by
    // 3 to 53.
    QTest::newRow("left edge") << ElementGeometry{103, 0, 50, 10} << int(ResizeHandle::Left)
                               << Boxes{{100, 100, 40, 10}} << 0 << ElementGeometry{100, 0, 53, 10}
                               << Lines{{100, 0, 100, 10}};
    // Every edge of the other box, from 8 to 9, lies left of this box's left at 10, so any snap
    // would leave a width under a pixel; the box stays as it is.
    QTest::newRow("never below a pixel")
        << ElementGeometry{10, 10, 2, 2} << int(ResizeHandle::Right) << Boxes{{8, 100, 1, 1}} << 0
        << ElementGeometry{10, 10, 2, 2} << Lines{};
    // Only the held edges go to the grid: the bottom right corner at 41 goes to 40, giving a size
    // of 29, while the top left stays at 11.
    QTest::newRow("grid, bottom right")
        << ElementGeometry{11, 11, 30, 30} << int(ResizeHandle::BottomRight) << Boxes{} << 8
        << ElementGeometry{11, 11, 29, 29} << Lines{};
    // The top left corner at 11 goes to 8 and the bottom right stays at 41, so the size grows to
    // 33.
    QTest::newRow("grid, top left") << ElementGeometry{11, 11, 30, 30} << int(ResizeHandle::TopLeft)
                                    << Boxes{} << 8 << ElementGeometry{8, 8, 33, 33} << Lines{};
}

void SnappingTest::sizing()
{
    QFETCH(ElementGeometry, box);
    QFETCH(int, handle);
    QFETCH(Boxes, others);
    QFETCH(int, grid);
    QFETCH(ElementGeometry, expected);
    QFETCH(Lines, guides);
    // A grid above 0 tests the grid function alone and leaves the guides column unchecked; the
    // others-based function runs only for rows with grid 0.
    if (grid > 0) {
        QCOMPARE(snapSizingToGrid(box, ResizeHandle(handle), grid), expected);
        return;
    }
    const Snapped snapped = snapSizingToOthers(box, ResizeHandle(handle), others);
    QCOMPARE(snapped.box, expected);
    QCOMPARE(snapped.guides, guides);
}

QTEST_APPLESS_MAIN(SnappingTest)
#include "tst_snapping.moc"
