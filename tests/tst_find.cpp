/*
 * Drives the find bar of a PageWindow run by BrowsingFixture. Each test serves a TestPage, browses
 * to it, opens the bar with Ctrl+F and types, then reads the result label, the bar's matches()
 * list and currentMatch() index, and the FindMarks child of the canvas. stepMatch, the wrapping
 * step rule, is also checked on its own with plain numbers. Canvas grabs taken before and after
 * show that the marks are drawn over the page and leave it as it was. In the editor, the written
 * page text, the undo stack and the file on disk show the same.
 */
#include "app/canvas.h"
#include "app/canvas_area.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/find_bar.h"
#include "browser/find_in_page.h"
#include "document/page_document.h"
#include "page/page_writer.h"
#include "support/browsing_fixture.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Ctrl+F finds text in the captions of the page's buttons and labels, in both modes, and its
// marks never touch the page.
class FindTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsRoundTheMatches_data();
    void stepsRoundTheMatches();
    void stepWrapsAtBothEnds_data();
    void stepWrapsAtBothEnds();
    void escapeClosesAndTakesTheMarksAway();
    void findsInTheEditorWithoutChangingThePage();
    void currentMatchIsScrolledIntoView();
    void markFollowsAMovedElement();
    void newPageIsSearchedAgain();

private:
    // The fixture owns the window, and the window lives only between init and cleanup, so each
    // test gets a fresh one.
    PageWindow *window() const { return fixture.window.get(); }
    // FindBar is looked up by object name on every call rather than kept, so a bar the window
    // builds only on Ctrl+F is still found.
    FindBar *bar() const { return control<FindBar>(*window(), "findBar"); }
    QLineEdit *findText() const
    {
        return bar()->findChild<QLineEdit *>(QStringLiteral("findText"));
    }
    QString shownResult() const
    {
        return bar()->findChild<QLabel *>(QStringLiteral("findResult"))->text();
    }
    // The caption of the element at currentMatch(), or an empty string when there is no current
    // match.
    QString currentCaption() const;
    // Serves the page under path, so a second page can be browsed at a different path without
    // replacing the first.
    void browse(const TestPage &page, const QString &path = QStringLiteral("/find.qvif"));
    void find(const QString &text);

    // Started in init and stopped in cleanup, so no served page, window or bar state carries from
    // one test into the next.
    BrowsingFixture fixture;
};

namespace {

// Reading order: Pineapple (label 1, y 30), Apple pie (button 1, y 40), Cherry (label 2, y 60),
// Banana (button 2, y 80), apple juice (button 3, y 120).
TestPage fruitPage()
{
    // Matches follow reading order, top to bottom, and not slot or kind. So "apple" numbers
    // Pineapple 1, Apple pie 2 and apple juice 3, although the buttons are added first.
    return TestPage()
        .title(QStringLiteral("Fruit"))
        .button(1, QStringLiteral("Apple pie"))
        .button(2, QStringLiteral("Banana"))
        .button(3, QStringLiteral("apple juice"))
        .label(1, QStringLiteral("Pineapple"))
        .label(2, QStringLiteral("Cherry"));
}

} // namespace

void FindTest::init()
{
    fixture.start();
}

void FindTest::cleanup()
{
    fixture.stop();
}

QString FindTest::currentCaption() const
{
    const int current = bar()->currentMatch();
    // Negative means nothing is current, as with "Not found" or an empty search, and gives the
    // empty caption the data rows expect.
    if (current < 0)
        return {};
    PageElement *element = bar()->matches().at(current);
    if (auto *button = dynamic_cast<ElementButton *>(element))
        return button->caption();
    // Any match that is not a button is read as a label, the only other kind of element on the
    // pages searched here.
    return dynamic_cast<ElementLabel *>(element)->caption();
}

void FindTest::browse(const TestPage &page, const QString &path)
{
    fixture.serve(path, page.bytes());
    fixture.goTo(fixture.url(path));
    // Waits for button 1 to show, so every page passed to browse must have a button in slot 1.
    QTRY_VERIFY(!window()->button(1)->isHidden());
}

void FindTest::find(const QString &text)
{
    QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
    // The bar must be shown and must hold the focus before typing starts, so the typed text goes
    // into the search field and not the page.
    QTRY_VERIFY(bar()->isVisible());
    QVERIFY(findText()->hasFocus());
    QTest::keyClicks(findText(), text);
}

void FindTest::stepsRoundTheMatches_data()
{
    QTest::addColumn<QString>("text");
    // F3, S-F3 (Shift+F3), Enter and S-Enter, pressed in turn.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("current");

    // Typing alone makes the first match in reading order current, so the result is "1 of 3" with
    // no key pressed.
    QTest::newRow("first match") << "apple" << QStringList() << "1 of 3"
                                 << "Pineapple";
    QTest::newRow("any case") << "APPLE" << QStringList{"F3"} << "2 of 3"
                              << "Apple pie";
    // Three steps forward from 1 go to 2, then 3, then back round to 1.
    QTest::newRow("wraps forward") << "apple" << QStringList{"F3", "F3", "F3"} << "1 of 3"
                                   << "Pineapple";
    // One step back from the first match wraps round to the last, "apple juice".
    QTest::newRow("wraps back") << "apple" << QStringList{"S-F3"} << "3 of 3"
                                << "apple juice";
    QTest::newRow("enter goes on") << "apple" << QStringList{"Enter", "Enter"} << "3 of 3"
                                   << "apple juice";
    // The current match goes 1, 2 (Enter), 1 (Shift+Enter), then wraps back to 3.
    QTest::newRow("shift enter goes back")
        << "apple" << QStringList{"Enter", "S-Enter", "S-Enter"} << "3 of 3"
        << "apple juice";
    QTest::newRow("one match") << "nan" << QStringList{"F3"} << "1 of 1"
                               << "Banana";
    QTest::newRow("inside a word") << "erry" << QStringList() << "1 of 1"
                                   << "Cherry";
    // Stepping with no matches changes nothing: the label stays "Not found" and nothing is
    // current.
    QTest::newRow("not found") << "kiwi" << QStringList{"F3", "S-Enter"} << "Not found"
                               << "";
    // With nothing typed the result label is empty, not "Not found", and F3 does nothing.
    QTest::newRow("nothing typed") << "" << QStringList{"F3"} << ""
                                   << "";
}

void FindTest::stepsRoundTheMatches()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QFETCH(QString, result);
    QFETCH(QString, current);

    browse(fruitPage());
    find(text);
    for (const QString &key : std::as_const(keys)) {
        // "S-" at the front of a key means Shift. Any key that does not end in F3 is sent as
        // Return, so "Enter" and "S-Enter" both become Return.
        const Qt::KeyboardModifiers shift =
            key.startsWith("S-") ? Qt::ShiftModifier : Qt::NoModifier;
        const Qt::Key code = key.endsWith("F3") ? Qt::Key_F3 : Qt::Key_Return;
        QTest::keyClick(findText(), code, shift);
    }
    QCOMPARE(shownResult(), result);
    QCOMPARE(currentCaption(), current);
    auto *marks = window()->canvas()->findChild<FindMarks *>(QStringLiteral("findMarks"));
    // Marks show exactly when there is a current match, so they are hidden for "kiwi" and for an
    // empty search.
    QCOMPARE(marks->isVisible(), !current.isEmpty());
}

void FindTest::stepWrapsAtBothEnds_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");

    QTest::newRow("next") << 0 << 3 << true << 1;
    QTest::newRow("last to first") << 2 << 3 << true << 0;
    QTest::newRow("first to last") << 0 << 3 << false << 2;
    QTest::newRow("back") << 2 << 3 << false << 1;
    // With nothing current (-1), forward lands on the first match and back on the last, index
    // count - 1 = 2.
    QTest::newRow("none forward") << -1 << 3 << true << 0;
    QTest::newRow("none back") << -1 << 3 << false << 2;
    // With no matches there is nothing to step to, whatever the direction, and the answer is -1.
    QTest::newRow("no matches") << 0 << 0 << true << -1;
    // An index beyond the list, here 7 of 3, is stepped forward to the first match.
    QTest::newRow("past the end") << 7 << 3 << true << 0;
}

void FindTest::stepWrapsAtBothEnds()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    QCOMPARE(stepMatch(current, count, forward), expected);
}

void FindTest::escapeClosesAndTakesTheMarksAway()
{
    browse(fruitPage());
    const QImage before = window()->canvas()->grab().toImage();
    const QString text = writePage(window()->document().page());
    find(QStringLiteral("apple"));
    const QPoint inside = window()->label(1)->geometry().center();
    // The marks are drawn after typing, so the test waits until the pixel at label 1's centre
    // changes from the unmarked grab.
    QTRY_VERIFY(window()->canvas()->grab().toImage().pixel(inside) != before.pixel(inside));
    // The current match is framed in a stronger colour than the others.
    const QImage marked = window()->canvas()->grab().toImage();
    // One pixel up and left of each element's corner lies on its frame. Label 1 (Pineapple) is the
    // current match and button 1 (Apple pie) is another match.
    const QPoint currentCorner = window()->label(1)->geometry().topLeft() - QPoint(1, 1);
    const QPoint otherCorner = window()->button(1)->geometry().topLeft() - QPoint(1, 1);
    QVERIFY(qGreen(marked.pixel(currentCorner)) < 160);
    QVERIFY(qGreen(marked.pixel(otherCorner)) > 200);
    QCOMPARE(qRed(marked.pixel(otherCorner)), 255);

    QTest::keyClick(findText(), Qt::Key_Escape);
    QTRY_VERIFY(!bar()->isVisible());
    // Closing the bar also empties its match list, not only hides it.
    QCOMPARE(bar()->matches().size(), 0);
    // The bar's room goes back to the canvas.
    QTRY_COMPARE(window()->canvas()->size(), before.size());
    // Once the bar's room has gone back to the canvas, the grab must equal the unmarked one pixel
    // for pixel, so no mark was left behind.
    QCOMPARE(window()->canvas()->grab().toImage(), before);
    // The written page text is unchanged, so the find touched only the drawing and not the page
    // itself.
    QCOMPARE(writePage(window()->document().page()), text);
}

void FindTest::findsInTheEditorWithoutChangingThePage()
{
    const QString file = fixture.site->filePath(QStringLiteral("fruit.qvif"));
    fixture.serve(QStringLiteral("/fruit.qvif"), fruitPage().bytes());
    window()->openPageFile(file);
    // Opening a file puts the window in the editor rather than browser mode, and the find runs
    // there.
    QTRY_VERIFY(!window()->browserMode() && !window()->button(1)->isHidden());
    const QString text = writePage(window()->document().page());

    // "an" matches only Banana among the five captions, so F3 has nowhere else to go and leaves
    // the count at "1 of 1".
    find(QStringLiteral("an"));
    QCOMPARE(shownResult(), QStringLiteral("1 of 1"));
    QCOMPARE(currentCaption(), QStringLiteral("Banana"));
    QTest::keyClick(findText(), Qt::Key_F3);
    QTest::keyClick(findText(), Qt::Key_Escape);
    QTRY_VERIFY(!bar()->isVisible());
    QCOMPARE(writePage(window()->document().page()), text);
    QVERIFY(!window()->hasUnsavedChanges());
    // Find adds no undo step and marks nothing unsaved. The file on disk still holds the bytes
    // that were served.
    QCOMPARE(window()->undoStack().count(), 0);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), fruitPage().bytes());
}

void FindTest::currentMatchIsScrolledIntoView()
{
    TestPage page = fruitPage();
    // A button in slot 60 with the caption "Far away" is placed where the canvas area starts out
    // scrolled away from it, as the check of scroll value 0 shows.
    page.button(60, QStringLiteral("Far away"));
    browse(page);
    auto *canvasArea = control<CanvasArea>(*window(), "canvasArea");
    QCOMPARE(canvasArea->verticalScrollBar()->value(), 0);
    find(QStringLiteral("far"));
    QCOMPARE(shownResult(), QStringLiteral("1 of 1"));
    QWidget *viewport = canvasArea->viewport();
    const QRect shown(window()->button(60)->mapTo(viewport, QPoint()),
                      window()->button(60)->size());
    // Maps the button's rectangle into the viewport's coordinates and waits until the whole of it
    // lies within the viewport.
    QTRY_VERIFY(viewport->rect().contains(shown));
    QVERIFY(canvasArea->verticalScrollBar()->value() > 0);
}

void FindTest::markFollowsAMovedElement()
{
    browse(fruitPage());
    find(QStringLiteral("banana"));
    auto *marks = window()->canvas()->findChild<FindMarks *>(QStringLiteral("findMarks"));
    QTRY_VERIFY(marks->isVisible());
    // Moves the matched button after its mark is drawn. If the canvas then changes at the new
    // centre when the bar closes, the mark had followed the button.
    window()->button(2)->setExactLeft(300);
    const QPoint moved = window()->button(2)->geometry().center();
    const QImage image = window()->canvas()->grab().toImage();
    control<FindBar>(*window(), "findBar")->close();
    QVERIFY(window()->canvas()->grab().toImage().pixel(moved) != image.pixel(moved));
}

void FindTest::newPageIsSearchedAgain()
{
    browse(fruitPage());
    find(QStringLiteral("apple"));
    QCOMPARE(shownResult(), QStringLiteral("1 of 3"));
    // Browsing to a second page while the bar is still open. Its only button, "Crab apple", also
    // holds "apple".
    browse(TestPage().button(1, QStringLiteral("Crab apple")), QStringLiteral("/other.qvif"));
    QTest::keyClick(window(), Qt::Key_F3);
    // F3 sent to the window searches the new page afresh, so the count is that page's one match
    // and not the first page's three.
    QCOMPARE(shownResult(), QStringLiteral("1 of 1"));
    QCOMPARE(currentCaption(), QStringLiteral("Crab apple"));
}

QTEST_MAIN(FindTest)
#include "tst_find.moc"
