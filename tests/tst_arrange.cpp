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
    // From 0 to 100 hold 60 pixels of boxes: the three gaps are 40 / 3 each, whatever the order
    // the boxes were given in.
    QTest::newRow("distribute horizontally")
        << int(Arrangement::DistributeHorizontally)
        << Boxes{{80, 0, 20, 5}, {0, 5, 10, 5}, {30, 10, 20, 5}, {50, 15, 10, 5}} << qsizetype(0)
        << Boxes{{80, 0, 20, 5},
                 {0, 5, 10, 5},
                 {10 + 40.f / 3, 10, 20, 5},
                 {30 + 80.f / 3, 15, 10, 5}};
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
