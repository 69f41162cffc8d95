/*
 * Drives the page window through its Open command and its test hooks to check how a page file
 * becomes buttons, labels, pictures, a title and a background on the canvas. Each test gets a
 * fresh window from init, writes numbered files into a shared temporary directory with fixture,
 * loads them, then inspects the document's counts, the element widgets and the picture queue
 * lists. Data-driven rows pair a small file with the counts and values the load must leave.
 * Several rows pin down where a bad value ends the load part way.
 */
#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "document/page_font.h"
#include "page/page_text.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

// QtTest runs these private slots in declaration order, calling init before each one and cleanup
// after it. Each _data slot feeds rows to the slot of the same name.
class PageLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void examplePageLoads();
    void lineEndsAndOrderDoNotMatter_data();
    void lineEndsAndOrderDoNotMatter();
    void fieldValues_data();
    void fieldValues();
    void fileWithoutCountKeysReadsSlotOne();
    void markerCaptionStaysHiddenButEmptyCaptionShows();
    void countOfTwoReadsThreeSlots();
    void unreadableWidthStopsAfterCaptionLeftAndTop();
    void counts_data();
    void counts();
    void badValuesStopTheLoad_data();
    void badValuesStopTheLoad();
    void missingFileLoadsEmptyValues();
    void absentFontSizeIsKeptAsZero();
    void pictureRequestsAreQueuedInOrder();
    void slotOneHundredGetsItsPictureRow();
    void eventsRunAfterEachSlotAndTheFileIsReadOnce();
    void windowClosedDuringTheLoad();
    void canvasRepaintsAtMostOnceAFrameWhileAPageLoads();
    void damagedFilesLoadWithoutHarm_data();
    void damagedFilesLoadWithoutHarm();
    void readSettingAnswersOneKey_data();
    void readSettingAnswersOneKey();

private:
    QString fixture(const QByteArray &bytes);
    // Joins lines with CR LF and writes them as UTF-8. Rows that need other line ends or encodings
    // build their own bytes and call the QByteArray overload instead.
    QString fixture(const QStringList &lines) { return fixture(lines.join("\r\n").toUtf8()); }
    void load(const QString &path);

    // Lives for the whole run, so files from earlier tests stay beside later ones. Because
    // fixtureCount keeps growing across tests, no file name is reused.
    QTemporaryDir directory;
    int fixtureCount = 0;
    // Created anew in init and destroyed in cleanup. windowClosedDuringTheLoad also resets it in
    // the middle of a load.
    std::unique_ptr<PageWindow> window;
    // The current window's scripted dialog answers and recorded errors. It is set in init and
    // filled by load and the save test.
    ScriptedDialogs *dialogs = nullptr;
};

void PageLoaderTest::init()
{
    // If the temporary directory could not be created, every fixture write would fail.
    QVERIFY(directory.isValid());
    window = createPageWindow();
    dialogs = scriptDialogs(*window);
    // The picture fetcher would take requests off the queue while the tests look at it.
    control<QTimer>(*window, "Timer1")->stop();
    // Child elements report isVisible only while the window itself is shown, so every visibility
    // check below depends on this.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void PageLoaderTest::cleanup()
{
    // Destroying the window between tests leaves no element, queue or dialog script to carry into
    // the next test.
    window.reset();
}

QString PageLoaderTest::fixture(const QByteArray &bytes)
{
    // With fixtureCount starting at 0, the first call writes page1.qvif, the next page2.qvif, and
    // so on.
    const QString path = directory.filePath(QStringLiteral("page%1.qvif").arg(++fixtureCount));
    // A fixture that cannot be written aborts the run at once, since every check after it would
    // read the wrong file.
    if (!writeBytes(path, bytes))
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// Loading as Open does it: editor mode, a cleared page, then the chosen file.
void PageLoaderTest::load(const QString &path)
{
    // The scripted open dialog answers with this path the next time the window asks for a file.
    dialogs->openAnswers.enqueue(path);
    action(*window, "mnuOpen")->trigger();
}

void PageLoaderTest::examplePageLoads()
{
    load(fixture(ExamplePageLines));

    // Each count is the number of slots read, here two per kind, even though button 2 and label 2
    // end up hidden.
    QCOMPARE(window->document().page().buttonCount, qint16(2));
    QCOMPARE(window->document().page().labelCount, qint16(2));
    QCOMPARE(window->document().page().pictureCount, qint16(2));
    QCOMPARE(window->document().page().title, QStringLiteral("Welcome"));
    QCOMPARE(window->canvas()->tag(), QStringLiteral("images/sky.bmp"));
    QCOMPARE(window->canvas()->backColour(), 16777215u);

    // Slot numbers start at 1 for every kind. Picture slot 0 is a separate template, which a
    // finished load leaves hidden.
    ElementButton *next = window->button(1);
    QVERIFY(next->isVisible());
    QCOMPARE(next->caption(), QStringLiteral("Next page"));
    QCOMPARE(next->tag(), QStringLiteral("page2.qvif"));
    QCOMPARE(next->geometry(), QRect(40, 160, 81, 33));
    QVERIFY(window->button(2)->isHidden());

    ElementLabel *hello = window->label(1);
    QVERIFY(hello->isVisible());
    QCOMPARE(hello->caption(), QStringLiteral("Hello and welcome"));
    QCOMPARE(hello->geometry(), QRect(40, 24, 193, 25));
    QCOMPARE(hello->fontSize(), 12.0f);
    QCOMPARE(hello->backColour(), 16777215u);
    QCOMPARE(hello->foreColour(), 255u);
    QCOMPARE(hello->backStyle(), 0);
    QCOMPARE(hello->alignment(), 2);
    QCOMPARE(hello->borderStyle(), 0);
    QVERIFY(window->label(2)->isHidden());
    QCOMPARE(window->label(2)->fontSize(), 8.25f);
    QCOMPARE(window->label(2)->backColour(), 0x8000000Fu);

    ElementPicture *logo = window->picture(1);
    QVERIFY(logo->isVisible());
    QCOMPARE(logo->geometry(), QRect(240, 80, 128, 96));
    QCOMPARE(logo->borderStyle(), 1);
    QCOMPARE(logo->tag(), QStringLiteral("page3.qvif"));
    QCOMPARE(pictureSourceRow(*window, 1), QStringLiteral("images/logo.bmp"));
    // Picture slot 2 has no block: it is shown all-empty and queues nothing.
    ElementPicture *empty = window->picture(2);
    QVERIFY(empty->isVisible());
    QCOMPARE(empty->geometry(), QRect(0, 0, 0, 0));
    QCOMPARE(empty->borderStyle(), 0);
    QCOMPARE(pictureSourceRow(*window, 2), QString());
    QVERIFY(window->picture(3)->isHidden());
    QVERIFY(window->picture(0)->isHidden());

    // Each queue entry pairs a source with its target: WORK for the page background, or the slot
    // number for a picture. The background request comes first.
    QCOMPARE(pictureQueue(*window),
             QStringList({"images/sky.bmp -> WORK", "images/logo.bmp -> 1"}));

    // Buttons above labels above pictures, each loaded later above one loaded earlier.
    const QObjectList stack = window->canvas()->children();
    QVERIFY(stack.indexOf(window->picture(1)) < stack.indexOf(window->picture(2)));
    QVERIFY(stack.indexOf(window->picture(2)) < stack.indexOf(window->label(1)));
    QVERIFY(stack.indexOf(window->label(1)) < stack.indexOf(window->label(2)));
    QVERIFY(stack.indexOf(window->label(2)) < stack.indexOf(window->button(1)));
    QVERIFY(stack.indexOf(window->button(1)) < stack.indexOf(window->button(2)));
}

void PageLoaderTest::lineEndsAndOrderDoNotMatter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QStringList reversed = ExamplePageLines;
    std::reverse(reversed.begin(), reversed.end());
    // In the sorted row, digit-led slot keys such as 1bcap sort before ButtonNum. So a count key
    // comes after the slot keys it governs.
    QStringList sorted = ExamplePageLines;
    sorted.sort();
    QTest::newRow("CR LF, last line ended") << (ExamplePageLines.join("\r\n") + "\r\n").toUtf8();
    // This row has no LF anywhere, so lines must be split on CR alone.
    QTest::newRow("lone CR") << ExamplePageLines.join("\r").toUtf8();
    QTest::newRow("lone LF, as a text editor writes") << ExamplePageLines.join("\n").toUtf8();
    QTest::newRow("reversed") << reversed.join("\r\n").toUtf8();
    QTest::newRow("sorted") << sorted.join("\r\n").toUtf8();
    // The comment-like first line, the empty lines and the lines without an equals sign must all
    // be ignored.
    QTest::newRow("blank and foreign lines between")
        << ("# hand made\n\n" + ExamplePageLines.join("\n\nnot a key\n")).toUtf8();
}

void PageLoaderTest::lineEndsAndOrderDoNotMatter()
{
    QFETCH(QByteArray, bytes);
    // The example file in the default CR LF layout gives the reference state that each row must
    // reproduce.
    load(fixture(ExamplePageLines));
    const QStringList expected = pageState(*window);
    // Loads append to these lists, as pictureRequestsAreQueuedInOrder shows with its earlier
    // entry. Emptying them here keeps the first load's queue from adding to the second.
    control<QListWidget>(*window, "lstPics")->clear();
    control<QListWidget>(*window, "lstPicsNum")->clear();

    load(fixture(bytes));
    QCOMPARE(pageState(*window), expected);
    // A visible first button also shows that the second load read slot 1 rather than leaving it
    // empty.
    QVERIFY(window->button(1)->isVisible());
}

void PageLoaderTest::fieldValues_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<float>("left");

    // Each row checks the title and button 1's caption and left edge. No row sets a count above 0,
    // so buttonCount stays 1.
    QTest::newRow("key twice, later line wins")
        << QStringList{"Title=First", "1bcap=Old", "1bx=1", "Title=Second", "1bcap=New", "1bx=2"}
        << "Second"
        << "New" << 2.0f;
    // Everything after the first equals sign is the value, with its spaces and further equals
    // signs kept intact.
    QTest::newRow("equals and spaces kept")
        << QStringList{"Title=  a = b  ", "1bcap= x=y=z "} << "  a = b  "
        << " x=y=z " << 0.0f;
    // Keys match only in their exact case. So title, 1BCAP and 1BX are foreign lines, and left
    // stays 0.
    QTest::newRow("other letter case ignored")
        << QStringList{"title=lower", "Title=Upper", "1BCAP=shout", "1bcap=quiet", "1BX=9"}
        << "Upper"
        << "quiet" << 0.0f;
    // A key prefix must match as a whole, so 11bcap and 11bx set nothing on slot 1. With
    // ButtonNum=0, only slot 1 is read.
    QTest::newRow("slot 11 does not answer slot 1")
        << QStringList{"ButtonNum=0", "11bcap=eleven", "11bx=110", "1bcap=one"} << ""
        << "one" << 0.0f;
    // A comma decimal separator is read as a point: 12,5 gives 12.5.
    QTest::newRow("decimal comma") << QStringList{"1bx=12,5"} << ""
                                   << "" << 12.5f;
    // fromLatin1 turns byte E9 into é, and fieldValues writes it back as that single byte. The
    // loader must therefore decode single 8-bit bytes to produce Café.
    QTest::newRow("Windows-1252 text")
        << QStringList{QString::fromLatin1("Title=Caf\xE9"), "1bcap=x"} << "Café"
        << "x" << 0.0f;
}

void PageLoaderTest::fieldValues()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(float, left);
    // Latin-1 bytes for the 8-bit row; every other row is plain ASCII either way.
    load(fixture(lines.join("\r\n").toLatin1()));
    QCOMPARE(window->document().page().title, title);
    QCOMPARE(window->button(1)->caption(), caption);
    QCOMPARE(window->button(1)->exactLeft(), left);
    // An absent ButtonNum and ButtonNum=0 both end with exactly one button slot read.
    QCOMPARE(window->document().page().buttonCount, qint16(1));
}

void PageLoaderTest::fileWithoutCountKeysReadsSlotOne()
{
    // With no count keys, every count reads as if it were 0, which means one slot of each kind.
    load(fixture(QStringList{"Title=Counts missing", "1bcap=Only", "1lcap=Text", "1px=5"}));
    QCOMPARE(window->document().page().buttonCount, qint16(1));
    QCOMPARE(window->document().page().labelCount, qint16(1));
    QCOMPARE(window->document().page().pictureCount, qint16(1));
    QVERIFY(window->button(1)->isVisible());
    QVERIFY(window->label(1)->isVisible());
    QVERIFY(window->picture(1)->isVisible());
    QCOMPARE(window->picture(1)->exactLeft(), 5.0f);
    QVERIFY(window->button(2)->isHidden());
}

void PageLoaderTest::markerCaptionStaysHiddenButEmptyCaptionShows()
{
    // ButtonNum=2 reads slots 1 to 3, so 3bcap is reached. LabelNum=1 covers label slots 1 and 2.
    load(fixture(QStringList{"ButtonNum=2", "LabelNum=1", "1bcap=UYdgDHbfbHCBJFVskglsl11122@",
                             "2bcap=", "3bcap=UYdgDHbfbHCBJFVskglsl11122@ ",
                             "1lcap=UYdgDHbfbHCBJFVskglsl11122@", "2lcap="}));
    // The marker caption hides a slot but still counts it: buttonCount is 3 even though slot 1 is
    // hidden.
    QVERIFY(window->button(1)->isHidden());
    QVERIFY(window->button(2)->isVisible());
    QCOMPARE(window->button(2)->caption(), QString());
    // Only the exact marker hides: a trailing space makes it a caption like any other.
    QVERIFY(window->button(3)->isVisible());
    QVERIFY(window->label(1)->isHidden());
    QVERIFY(window->label(2)->isVisible());
    QCOMPARE(window->document().page().buttonCount, qint16(3));
    QCOMPARE(window->document().page().labelCount, qint16(2));
}

void PageLoaderTest::countOfTwoReadsThreeSlots()
{
    // A stored count N reads slots 1 to N+1. ButtonNum=2 reads three buttons and stops before
    // 4bcap, while -1 reads no slots at all.
    load(fixture(QStringList{"ButtonNum=2", "LabelNum=-1", "PictureNum=-1", "1bcap=a", "2bcap=b",
                             "3bcap=c", "4bcap=d", "5bcap=e"}));
    QCOMPARE(window->document().page().buttonCount, qint16(3));
    QCOMPARE(window->button(3)->caption(), QStringLiteral("c"));
    QVERIFY(window->button(3)->isVisible());
    // Slot 4 is never read, so it keeps the free slot marker as its caption and stays hidden.
    QCOMPARE(window->button(4)->caption(), FreeSlotMarker);
    QVERIFY(window->button(4)->isHidden());
    QVERIFY(window->button(5)->isHidden());
    QCOMPARE(window->document().page().labelCount, qint16(0));
    QCOMPARE(window->document().page().pictureCount, qint16(0));
    QVERIFY(window->label(1)->isHidden());
    QVERIFY(window->picture(1)->isHidden());
}

void PageLoaderTest::unreadableWidthStopsAfterCaptionLeftAndTop()
{
    // The template is shown first so that the test sees whether this load hides it.
    action(*window, "mnuWorkspace")->trigger();
    window->picture(0)->show();
    // Unlike load, this goes straight to the hook rather than through mnuOpen. The template shown
    // above therefore stays visible unless this load hides it.
    testHooks(*window).loadPageOntoCanvas(fixture(QStringList{
        "ButtonNum=3", "LabelNum=0", "PictureNum=-1", "1bcap=one", "2bcap=two", "2bx=20", "2by=30",
        "2bwidth=wide", "2bheight=40", "2blink=next.qvif", "3bcap=three", "1lcap=label"}));
    // The width line fails on button 2, so only button 1 is counted. Slot 2's caption, left and
    // top were set before the failure, while its height and link lines were never reached.
    QCOMPARE(window->document().page().buttonCount, qint16(1));
    QCOMPARE(window->button(2)->caption(), QStringLiteral("two"));
    QCOMPARE(window->button(2)->exactLeft(), 20.0f);
    QCOMPARE(window->button(2)->exactTop(), 30.0f);
    // The width stays at 81, unchanged by the unreadable value.
    QCOMPARE(window->button(2)->exactWidth(), 81.0f);
    QCOMPARE(window->button(2)->tag(), QString());
    QVERIFY(window->button(2)->isHidden());
    // Nothing after the failure runs: button 3 and label 1 keep the marker caption. Picture 0
    // stays shown, because only a completed load hides it.
    QCOMPARE(window->button(3)->caption(), FreeSlotMarker);
    QCOMPARE(window->document().page().labelCount, qint16(0));
    QCOMPARE(window->label(1)->caption(), FreeSlotMarker);
    QVERIFY(!window->picture(0)->isHidden());
}

void PageLoaderTest::counts_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("labels");
    QTest::addColumn<bool>("complete");

    // Each kind holds 100 slots and a count N asks for N+1 of them. ButtonNum=-1 reads no buttons,
    // while 99 reads all 100 slots.
    QTest::newRow("buttons -1") << QStringList{"ButtonNum=-1"} << 1 << 0 << 1 << true;
    QTest::newRow("pictures 99") << QStringList{"PictureNum=99"} << 100 << 1 << 1 << true;
    QTest::newRow("buttons 99") << QStringList{"ButtonNum=99"} << 1 << 100 << 1 << true;
    // ButtonNum=100 asks for slot 101, which does not exist. The load stops with 100 buttons read,
    // labels never reached and picture 0 left showing.
    QTest::newRow("buttons 100 stop at slot 101")
        << QStringList{"ButtonNum=100"} << 1 << 100 << 0 << false;
    QTest::newRow("pictures 100 stop at slot 101")
        << QStringList{"PictureNum=100"} << 100 << 0 << 0 << false;
    // Like LabelNum=-32768 below, a count of -2 is expected to read every slot up to 101 and stop
    // there, unlike -1, which reads none.
    QTest::newRow("pictures -2 run on to slot 101")
        << QStringList{"PictureNum=-2"} << 100 << 0 << 0 << false;
    // A count of 32767 stops the load before any slot of that kind is read. Kinds read earlier
    // keep their slot, so here pictures and buttons have 1 each.
    QTest::newRow("labels 32767 stop before any label")
        << QStringList{"LabelNum=32767"} << 1 << 1 << 0 << false;
    QTest::newRow("buttons 32767 stop before any button")
        << QStringList{"ButtonNum=32767"} << 1 << 0 << 0 << false;
    QTest::newRow("labels -32768 run on to slot 101")
        << QStringList{"LabelNum=-32768"} << 1 << 1 << 100 << false;
}

void PageLoaderTest::counts()
{
    QFETCH(QStringList, lines);
    QFETCH(int, pictures);
    QFETCH(int, buttons);
    QFETCH(int, labels);
    QFETCH(bool, complete);
    action(*window, "mnuWorkspace")->trigger();
    window->picture(0)->show();
    // These lines give buttons and labels something to read. 100bcap fills the last button slot,
    // and 101bcap names a slot beyond the range.
    lines << "1bcap=b"
          << "1lcap=l"
          << "100bcap=last"
          << "101bcap=beyond";
    testHooks(*window).loadPageOntoCanvas(fixture(lines));
    QCOMPARE(int(window->document().page().pictureCount), pictures);
    QCOMPARE(int(window->document().page().buttonCount), buttons);
    QCOMPARE(int(window->document().page().labelCount), labels);
    // A finished load hides picture 0, which was shown just before, so its hidden state records
    // whether the load completed.
    QCOMPARE(window->picture(0)->isHidden(), complete);
    // Button 100 is visible only when all 100 buttons were read, since its caption comes from
    // 100bcap.
    QCOMPARE(window->button(100)->isVisible(), buttons == 100);
}

void PageLoaderTest::badValuesStopTheLoad_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("labels");
    QTest::addColumn<QString>("title");

    // The page has one slot of each kind; the bad line decides where the load ends.
    QTest::newRow("count not a number") << "ButtonNum=many" << 0 << 0 << 0 << "";
    QTest::newRow("count out of range") << "LabelNum=40000" << 0 << 0 << 0 << "";
    // The colour is read after the title and before any picture slot, so the title is kept while
    // every count stays 0.
    QTest::newRow("colour not a number") << "Color=red" << 0 << 0 << 0 << "Page";
    QTest::newRow("colour out of range") << "Color=4294967295" << 0 << 0 << 0 << "Page";
    QTest::newRow("empty picture left") << "1px=" << 0 << 0 << 0 << "Page";
    QTest::newRow("picture border 2") << "1pborder=2" << 0 << 0 << 0 << "Page";
    QTest::newRow("negative picture height") << "1pheight=-1" << 0 << 0 << 0 << "Page";
    // Button errors come after picture 1 is counted and before any label. Label errors leave
    // pictures and buttons at 1 each.
    QTest::newRow("button top not a number") << "1by=top" << 1 << 0 << 0 << "Page";
    QTest::newRow("negative button width") << "1bwidth=-5" << 1 << 0 << 0 << "Page";
    QTest::newRow("negative font size") << "1lfontsize=-8" << 1 << 1 << 0 << "Page";
    QTest::newRow("label opaque 2") << "1lopaque=2" << 1 << 1 << 0 << "Page";
    QTest::newRow("label alignment 3") << "1lalign=3" << 1 << 1 << 0 << "Page";
    QTest::newRow("label border -1") << "1lborder=-1" << 1 << 1 << 0 << "Page";
    QTest::newRow("label colour empty") << "1lfcolor=" << 1 << 1 << 0 << "Page";
    // The last two rows hold valid values, so the load finishes with one slot of each kind.
    QTest::newRow("alignment 2 is centred") << "1lalign=2" << 1 << 1 << 1 << "Page";
    // 0.6 rounds to border code 1, which is accepted.
    QTest::newRow("code as 0.6 rounds to 1") << "1lborder=0.6" << 1 << 1 << 1 << "Page";
}

void PageLoaderTest::badValuesStopTheLoad()
{
    QFETCH(QString, line);
    QFETCH(int, pictures);
    QFETCH(int, buttons);
    QFETCH(int, labels);
    QFETCH(QString, title);
    // All three counts are 0, so one slot of each kind is read. The extra line changes only one of
    // their fields or a page key.
    load(fixture(QStringList{"ButtonNum=0", "LabelNum=0", "PictureNum=0", "Title=Page", "1bcap=b",
                             "1lcap=l", line}));
    QCOMPARE(int(window->document().page().pictureCount), pictures);
    QCOMPARE(int(window->document().page().buttonCount), buttons);
    QCOMPARE(int(window->document().page().labelCount), labels);
    QCOMPARE(window->document().page().title, title);
    // A bad value ends the load without raising an error dialog.
    QVERIFY(dialogs->errors.isEmpty());
}

void PageLoaderTest::missingFileLoadsEmptyValues()
{
    // Setting a background beforehand shows that loading a missing file clears it rather than
    // keeping the old one.
    window->document().setBackground("old.bmp");
    load(directory.filePath("absent.qvif"));
    QCOMPARE(window->canvas()->backColour(), 0u);
    QCOMPARE(window->canvas()->tag(), QString());
    QCOMPARE(window->document().page().title, QString());
    for (PageElement *element : std::initializer_list<PageElement *>{
             window->button(1), window->label(1), window->picture(1)}) {
        // Slot 1 of each kind is still read and shown, at zero geometry and with an empty caption.
        QVERIFY(element->widget()->isVisible());
        QCOMPARE(element->widget()->geometry(), QRect(0, 0, 0, 0));
    }
    QCOMPARE(window->button(1)->caption(), QString());
    QCOMPARE(window->document().page().buttonCount, qint16(1));
    QCOMPARE(window->document().page().labelCount, qint16(1));
    QCOMPARE(window->document().page().pictureCount, qint16(1));
    // No picture source was read, so nothing is queued.
    QVERIFY(pictureQueue(*window).isEmpty());
}

// Captions are drawn in the page font at its default size, whatever the desktop's font.
void PageLoaderTest::absentFontSizeIsKeptAsZero()
{
    const QFont desktop = QApplication::font();
    // If the loader took its default font from the application, this large serif desktop font
    // would show up in the element fonts.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    load(fixture(QStringList{"1lcap=Default size"}));
    // The desktop font is restored straight after the load, so the checks and later tests see it
    // again.
    QApplication::setFont(desktop);
    ElementLabel *label = window->label(1);
    // Without an lfontsize line the stored size stays 0, while the widget font falls back to
    // DefaultPagePoints.
    QCOMPARE(label->fontSize(), 0.0f);
    QVERIFY(label->isVisible());
    for (QWidget *element :
         {static_cast<QWidget *>(label), static_cast<QWidget *>(window->button(1))}) {
        QCOMPARE(element->font().pointSizeF(), DefaultPagePoints);
        QCOMPARE(QFontInfo(element->font()).family(), PageFontFamily);
    }
}

void PageLoaderTest::pictureRequestsAreQueuedInOrder()
{
    action(*window, "mnuWorkspace")->trigger();
    // An entry queued before the load must stay at the front, because loads append to these lists.
    control<QListWidget>(*window, "lstPics")->addItem("earlier.bmp");
    control<QListWidget>(*window, "lstPicsNum")->addItem("7");
    testHooks(*window).loadPageOntoCanvas(
        fixture(QStringList{"PictureNum=2", "Background=sky.bmp", "3ppicture=three.bmp",
                            "1ppicture=http://x/one.bmp"}));
    // The background comes first, then pictures by slot number. PictureNum=2 reads slots 1 to 3,
    // so 3ppicture is reached even though it comes first in the file.
    QCOMPARE(pictureQueue(*window), QStringList({"earlier.bmp -> 7", "sky.bmp -> WORK",
                                                 "http://x/one.bmp -> 1", "three.bmp -> 3"}));
    QCOMPARE(pictureSourceRow(*window, 3), QStringLiteral("three.bmp"));
}

void PageLoaderTest::slotOneHundredGetsItsPictureRow()
{
    // The list starts with 100 rows, and the load is expected to leave 101, so a row exists for
    // slot 100.
    QCOMPARE(control<QListWidget>(*window, "lstPictureUrls")->count(), 100);
    // PictureNum=99 reads slots 1 to 100. Slots 1 to 99 have no source and queue nothing.
    load(fixture(QStringList{"PictureNum=99", "100ppicture=last.bmp", "100px=3"}));
    QCOMPARE(window->document().page().pictureCount, qint16(100));
    QCOMPARE(control<QListWidget>(*window, "lstPictureUrls")->count(), 101);
    QCOMPARE(pictureSourceRow(*window, 100), QStringLiteral("last.bmp"));
    QCOMPARE(window->picture(100)->exactLeft(), 3.0f);
    QCOMPARE(pictureQueue(*window), QStringList({"last.bmp -> 100"}));
}

void PageLoaderTest::eventsRunAfterEachSlotAndTheFileIsReadOnce()
{
    // ButtonNum=4 reads five buttons and LabelNum=2 reads three labels, matching the captions
    // written below.
    QStringList first{"ButtonNum=4", "LabelNum=2"};
    QStringList second{"ButtonNum=0", "LabelNum=0", "Title=Second"};
    for (int i = 1; i <= 5; ++i) {
        first << QStringLiteral("%1bcap=first %1").arg(i) << QStringLiteral("%1bx=%1").arg(i);
        second << QStringLiteral("%1bcap=second %1").arg(i);
    }
    for (int i = 1; i <= 3; ++i)
        first << QStringLiteral("%1lcap=label %1").arg(i);
    const QString path = fixture(first);

    // Runs at the first pause of the load, after button slot 1: it rewrites the page file.
    int countSeen = -1;
    // A zero-timeout single shot runs the first time the load processes events. The test expects
    // that to happen after button slot 1, so countSeen should be 1.
    QTimer::singleShot(0, this, [&] {
        countSeen = window->document().page().buttonCount;
        // The rewritten file has a different title, captions and counts. None of them may appear,
        // because the load must have read the file before its first pause.
        QVERIFY(writeBytes(path, second.join("\r\n").toUtf8()));
    });
    action(*window, "mnuWorkspace")->trigger();
    testHooks(*window).loadPageOntoCanvas(path);

    QCOMPARE(countSeen, 1);
    QCOMPARE(window->document().page().buttonCount, qint16(5));
    QCOMPARE(window->document().page().labelCount, qint16(3));
    // The empty title shows that the second file's Title line was never read.
    QCOMPARE(window->document().page().title, QString());
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(window->button(i)->caption(), QStringLiteral("first %1").arg(i));
        QCOMPARE(window->button(i)->exactLeft(), float(i));
    }
    QCOMPARE(window->label(3)->caption(), QStringLiteral("label 3"));
}

void PageLoaderTest::windowClosedDuringTheLoad()
{
    QStringList lines{"ButtonNum=50", "LabelNum=50"};
    for (int i = 1; i <= 51; ++i)
        lines << QStringLiteral("%1bcap=b%1").arg(i) << QStringLiteral("%1lcap=l%1").arg(i);
    const QString path = fixture(lines);
    // A command handled during a pause may end the window; the load must stop there.
    PageWindow *raw = window.get();
    QTimer::singleShot(0, this, [&] { window.reset(); });
    // With more than a hundred slots there are many pauses. Returning here with the window gone,
    // and without a crash, is the check.
    testHooks(*raw).loadPageOntoCanvas(path);
    QVERIFY(!window);
}

void PageLoaderTest::canvasRepaintsAtMostOnceAFrameWhileAPageLoads()
{
    QStringList lines{"ButtonNum=99", "LabelNum=99"};
    for (int i = 1; i <= 100; ++i) {
        lines << QStringLiteral("%1bcap=b%1").arg(i) << QStringLiteral("%1bx=%1").arg(i)
              << QStringLiteral("%1lcap=l%1").arg(i) << QStringLiteral("%1ly=%1").arg(i);
    }
    const QString path = fixture(lines);
    // Counts the Paint events reaching the canvas. Returning false lets each paint go through as
    // usual.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    action(*window, "mnuWorkspace")->trigger();
    // Paints still pending from the mode switch are delivered before the filter is installed, so
    // only paints during the load are counted.
    QCoreApplication::processEvents();
    window->canvas()->installEventFilter(&counter);

    QElapsedTimer loading;
    loading.start();
    testHooks(*window).loadPageOntoCanvas(path);
    // Elapsed milliseconds are cut into 16 ms frames. For example, a 100 ms load gives 6 frames
    // and allows at most 7 paints.
    const qint64 frames = loading.elapsed() / 16;
    // Every one of the 200 pauses would repaint without the pacing.
    QVERIFY2(counter.paints <= frames + 1,
             qPrintable(QStringLiteral("%1 paints in %2 frames").arg(counter.paints).arg(frames)));
    const int paintsWhileLoading = counter.paints;
    // Updates must be enabled again once the load ends. QTRY_VERIFY then waits for a paint after
    // the load, showing that the canvas draws again.
    QVERIFY(window->canvas()->updatesEnabled());
    QTRY_VERIFY(counter.paints > paintsWhileLoading);
    QCOMPARE(window->document().page().buttonCount, qint16(100));
    QVERIFY(window->label(100)->isVisible());
}

void PageLoaderTest::damagedFilesLoadWithoutHarm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A fixed seed keeps the random row the same from run to run.
    QRandomGenerator random(20240611);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // fillRange writes 32-bit words, so the 65536 bytes take 16384 of them.
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("random bytes") << noise;
    // The explicit length makes QByteArray keep bytes past the first NUL, which a plain C string
    // would drop.
    QTest::newRow("NUL bytes") << QByteArray("ButtonNum=1\0\r\n1bcap=\0a\0\r\n\0\0", 22);
    // A single caption line of 4 MiB of x.
    QTest::newRow("one long line") << "1bcap=" + QByteArray(4 * 1024 * 1024, 'x');
    QByteArray extremes;
    for (const char *field : {"bx", "by", "bwidth", "bheight", "lx", "ly", "lwidth", "lheight",
                              "lfontsize", "px", "py", "pwidth", "pheight"})
        extremes += QByteArray("1") + field + "=3.4e38\r\n";
    QTest::newRow("largest sizes") << "ButtonNum=0\r\n" + extremes;
    // 200000 copies of a 14-byte line make a 2.8 MB file of one repeated count key.
    QTest::newRow("many lines") << QByteArray("ButtonNum=99\r\n").repeated(200000);
}

void PageLoaderTest::damagedFilesLoadWithoutHarm()
{
    QFETCH(QByteArray, bytes);
    load(fixture(bytes));
    // Whatever the bytes, each count must end between 0 and 100.
    QVERIFY(window->document().page().buttonCount >= 0 &&
            window->document().page().buttonCount <= 100);
    QVERIFY(window->document().page().labelCount >= 0 &&
            window->document().page().labelCount <= 100);
    QVERIFY(window->document().page().pictureCount >= 0 &&
            window->document().page().pictureCount <= 100);
    // The window still saves what it loaded.
    dialogs->saveAnswers.enqueue(directory.filePath("resaved.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(QFileInfo::exists(directory.filePath("resaved.qvif")));
}

void PageLoaderTest::readSettingAnswersOneKey_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");

    // Title=Two = 2 is the last Title line in exact case. title=three differs in case and does not
    // match.
    const QByteArray page = "Title=One\r\n1bx=1\r\n11bx=11\r\nTitle=Two = 2\r\ntitle=three\r\n";
    QTest::newRow("last line wins") << page << "Title=*"
                                    << "Two = 2";
    // The 1bx=* pattern must not pick up the 11bx line.
    QTest::newRow("slot 1") << page << "1bx=*"
                            << "1";
    QTest::newRow("slot 11") << page << "11bx=*"
                             << "11";
    // An absent key answers with an empty string.
    QTest::newRow("absent") << page << "Color=*"
                            << "";
    QTest::newRow("LF lines") << QByteArray("a=1\nColor=255\n") << "Color=*"
                              << "255";
    QTest::newRow("lone CR lines") << QByteArray("a=1\rColor=255\r") << "Color=*"
                                   << "255";
}

void PageLoaderTest::readSettingAnswersOneKey()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    // The pattern is a key followed by =*, and match returns the text after the first equals sign
    // of the last matching line.
    QCOMPARE(readPageFile(fixture(bytes)).text.match(pattern), value);
    // A file that does not exist answers empty for any pattern.
    QCOMPARE(readPageFile(directory.filePath("absent.qvif")).text.match(pattern), QString());
}

QTEST_MAIN(PageLoaderTest)
#include "tst_page_loader.moc"
