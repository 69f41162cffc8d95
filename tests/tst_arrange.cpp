// The Arrange menu's geometry: boxes in, boxes out.

#include "editor/arrange.h"
#include "support/geometry_text.h"

#include <QtTest>

using Boxes = QList<ElementGeometry>;

class ArrangeTest : public QObject
{
    Q_OBJECT

private slots:
    void arrangements_data();
    void arrangements();
    void tooFewBoxesStayAsTheyAre_data();
    void tooFewBoxesStayAsTheyAre();
};

void ArrangeTest::arrangements_data()
{
    QTest::addColumn<int>("arrangement");
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<qsizetype>("primary");
    QTest::addColumn<Boxes>("expected");

    const Boxes three{{10, 50, 20, 10}, {40, 20, 40, 20}, {25, 90, 10, 30}};
    QTest::newRow("align left") << int(Arrangement::AlignLeft) << three << qsizetype(0)
                                << Boxes{{10, 50, 20, 10}, {10, 20, 40, 20}, {10, 90, 10, 30}};
    // The selection spans 10 to 80: its centre is 45.
    QTest::newRow("align horizontal centres")
        << int(Arrangement::AlignHorizontalCentres) << three << qsizetype(0)
        << Boxes{{35, 50, 20, 10}, {25, 20, 40, 20}, {40, 90, 10, 30}};
    QTest::newRow("align right") << int(Arrangement::AlignRight) << three << qsizetype(0)
                                 << Boxes{{60, 50, 20, 10}, {40, 20, 40, 20}, {70, 90, 10, 30}};
    QTest::newRow("align top") << int(Arrangement::AlignTop) << three << qsizetype(0)
                               << Boxes{{10, 20, 20, 10}, {40, 20, 40, 20}, {25, 20, 10, 30}};
    // From 20 to 120: the centre is 70.
    QTest::newRow("align vertical centres")
        << int(Arrangement::AlignVerticalCentres) << three << qsizetype(0)
        << Boxes{{10, 65, 20, 10}, {40, 60, 40, 20}, {25, 55, 10, 30}};
    QTest::newRow("align bottom") << int(Arrangement::AlignBottom) << three << qsizetype(0)
                                  << Boxes{{10, 110, 20, 10}, {40, 100, 40, 20}, {25, 90, 10, 30}};
    // From 0 to 100 hold 60 pixels of boxes: the three gaps share 40 pixels as whole pixels do,
    // 13, 14 and 13, whatever the order the boxes were given in.
    QTest::newRow("distribute horizontally")
        << int(Arrangement::DistributeHorizontally)
        << Boxes{{80, 0, 20, 5}, {0, 5, 10, 5}, {30, 10, 20, 5}, {50, 15, 10, 5}} << qsizetype(0)
        << Boxes{{80, 0, 20, 5}, {0, 5, 10, 5}, {23, 10, 20, 5}, {57, 15, 10, 5}};
    // A first box longer than the room: the outermost two stay, the one between overlaps them.
    QTest::newRow("distribute boxes longer than their span")
        << int(Arrangement::DistributeHorizontally)
        << Boxes{{0, 0, 100, 5}, {20, 5, 10, 5}, {50, 10, 10, 5}} << qsizetype(0)
        << Boxes{{0, 0, 100, 5}, {70, 5, 10, 5}, {50, 10, 10, 5}};
    QTest::newRow("distribute overlapping boxes")
        << int(Arrangement::DistributeVertically)
        << Boxes{{0, 0, 5, 60}, {0, 5, 5, 60}, {0, 40, 5, 60}, {0, 41, 5, 60}} << qsizetype(0)
        << Boxes{{0, 0, 5, 60}, {0, 14, 5, 60}, {0, 27, 5, 60}, {0, 41, 5, 60}};
    // Five boxes of 10 from 0 to 99: the four gaps share 49 pixels as 12, 13, 12 and 12.
    QTest::newRow("distribute into whole pixels")
        << int(Arrangement::DistributeHorizontally)
        << Boxes{{0, 0, 10, 5}, {11, 0, 10, 5}, {12, 0, 10, 5}, {13, 0, 10, 5}, {89, 0, 10, 5}}
        << qsizetype(0)
        << Boxes{{0, 0, 10, 5}, {22, 0, 10, 5}, {45, 0, 10, 5}, {67, 0, 10, 5}, {89, 0, 10, 5}};
    // Centred in 10 to 395, a box of 95 stands at 155; boxes of 100 and 16 would stand at 152.5
    // and 194.5, and are rounded.
    QTest::newRow("centres on whole pixels")
        << int(Arrangement::AlignHorizontalCentres)
        << Boxes{{10, 0, 100, 5}, {300, 0, 95, 5}, {50, 0, 16, 5}} << qsizetype(0)
        << Boxes{{153, 0, 100, 5}, {155, 0, 95, 5}, {195, 0, 16, 5}};
    // Places a page already holds at half pixels stay when the arrangement does not move them.
    QTest::newRow("half pixels kept")
        << int(Arrangement::AlignLeft) << Boxes{{10.5, 0, 5, 5}, {20, 9, 5, 5}} << qsizetype(0)
        << Boxes{{10.5, 0, 5, 5}, {10.5, 9, 5, 5}};
    QTest::newRow("distribute vertically")
        << int(Arrangement::DistributeVertically)
        << Boxes{{0, 0, 9, 10}, {5, 12, 9, 10}, {3, 70, 9, 10}} << qsizetype(2)
        << Boxes{{0, 0, 9, 10}, {5, 35, 9, 10}, {3, 70, 9, 10}};
    QTest::newRow("same width as the primary")
        << int(Arrangement::SameWidth) << three << qsizetype(1)
        << Boxes{{10, 50, 40, 10}, {40, 20, 40, 20}, {25, 90, 40, 30}};
    QTest::newRow("same height as the primary")
        << int(Arrangement::SameHeight) << three << qsizetype(2)
        << Boxes{{10, 50, 20, 30}, {40, 20, 40, 30}, {25, 90, 10, 30}};
    QTest::newRow("already aligned")
        << int(Arrangement::AlignLeft) << Boxes{{5, 0, 1, 1}, {5, 9, 3, 3}} << qsizetype(1)
        << Boxes{{5, 0, 1, 1}, {5, 9, 3, 3}};
}

void ArrangeTest::arrangements()
{
    QFETCH(int, arrangement);
    QFETCH(Boxes, boxes);
    QFETCH(qsizetype, primary);
    QFETCH(Boxes, expected);
    const Boxes result = arranged(boxes, Arrangement(arrangement), primary);
    QCOMPARE(result.size(), expected.size());
    // A third of a pixel is as near as single precision comes.
    auto near = [](const ElementGeometry &a, const ElementGeometry &b) {
        return qAbs(a.left - b.left) < 1e-4f && qAbs(a.top - b.top) < 1e-4f &&
               qAbs(a.width - b.width) < 1e-4f && qAbs(a.height - b.height) < 1e-4f;
    };
    for (qsizetype index = 0; index < result.size(); ++index) {
        if (!near(result.at(index), expected.at(index)))
            QCOMPARE(result.at(index), expected.at(index));
    }
}

void ArrangeTest::tooFewBoxesStayAsTheyAre_data()
{
    QTest::addColumn<int>("arrangement");
    QTest::addColumn<Boxes>("boxes");
    QTest::newRow("align one") << int(Arrangement::AlignRight) << Boxes{{3, 4, 5, 6}};
    QTest::newRow("distribute two")
        << int(Arrangement::DistributeHorizontally) << Boxes{{0, 0, 5, 5}, {50, 0, 5, 5}};
    QTest::newRow("none") << int(Arrangement::SameWidth) << Boxes{};
}

void ArrangeTest::tooFewBoxesStayAsTheyAre()
{
    QFETCH(int, arrangement);
    QFETCH(Boxes, boxes);
    QCOMPARE(arranged(boxes, Arrangement(arrangement), 0), boxes);
}

QTEST_APPLESS_MAIN(ArrangeTest)
#include "tst_arrange.moc"
