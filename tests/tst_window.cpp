/*
 * Checks a freshly built PageWindow for each case: its start-up state, its pools of button, label
 * and picture slots, the browser strip, switching between browser and workspace modes, clearing a
 * page, the memory cost of drawing huge elements and captions, its private temporary files and its
 * shortcuts. init creates the window, scripts its dialogs, shows it and waits until it is exposed;
 * cleanup destroys it. Slots run from 0 to Page::SlotCount, and slot 0 holds the template values
 * that clearing restores. Three cases test free helpers: caption shortening, file filter
 * conversion and colour conversion.
 */
#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "document/page_document.h"
#include "document/shown_caption.h"
#include "document/system_colours.h"
#include "support/process_memory.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsInBrowserMode();
    void everySlotStartsFreeAndHidden();
    void slotsAreFoundByPoolNameAndIndex();
    void templatesCarryTheDesignValues();
    void browserStripControls_data();
    void browserStripControls();
    void enterInAddressBoxPressesGo();
    void modeItemsFlipTheMode_data();
    void modeItemsFlipTheMode();
    void editorModeClearsButBrowserModeKeeps();
    void lockingReachesEverySlot();
    void clearPageEmptiesEverySlot();
    void buttonsStayAboveLabelsAndPictures();
    void largeButtonsPaintInLittleMemory_data();
    void largeButtonsPaintInLittleMemory();
    void shownCaptionIsWhatTheAreaHolds_data();
    void shownCaptionIsWhatTheAreaHolds();
    void hugeCaptionsDrawAndStayWhole();
    void tinyWindowKeepsTheAddressLayout();
    void wideWindowGivesTheAddressBoxTheRest();
    void debugTogglesTheTextView();
    void addPictureIsNeverVisible();
    void temporaryFilesArePrivateAndRemovedAtClose();
    void menuShortcuts_data();
    void menuShortcuts();

    void fileFilterInQtForm_data();
    void fileFilterInQtForm();
    void systemColourReferencesResolveForDisplay();

private:
    // Owned here so cleanup destroys each case's window; temporaryFilesArePrivateAndRemovedAtClose
    // resets it itself to watch its directory go.
    std::unique_ptr<PageWindow> window;
};

void WindowTest::init()
{
    window = createPageWindow();
    // Dialogs are scripted before the window is shown, so no case opens a real one.
    scriptDialogs(*window);
    window->show();
    // Visibility and focus checks need the window actually exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void WindowTest::cleanup()
{
    window.reset();
}

void WindowTest::startsInBrowserMode()
{
    QVERIFY(action(*window, "mnuInternet")->isChecked());
    QVERIFY(!action(*window, "mnuWorkspace")->isChecked());
    QVERIFY(window->browserMode());
    QVERIFY(control<QWidget>(*window, "pctInternet")->isVisible());
    QVERIFY(!control<QWidget>(*window, "Picture1")->isVisible());
    QVERIFY(!control<QWidget>(*window, "Picture2")->isVisible());
    QVERIFY(!control<QWidget>(*window, "picLoading")->isVisible());
    QCOMPARE(control<QLineEdit>(*window, "txtAddress")->text(),
             QStringLiteral("http://127.0.0.1:8080/"));
    // Focus reaches the address box only once the window is active, so this waits for it.
    QTRY_VERIFY(control<QLineEdit>(*window, "txtAddress")->hasFocus());
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
    QCOMPARE(window->centralWidget()->size(), QSize(693, 438));
    QVERIFY(control<QTimer>(*window, "Timer1")->isActive());
    QCOMPARE(control<QTimer>(*window, "Timer1")->interval(), 100);
    QCOMPARE(window->commonDialog().filter(), QStringLiteral("QV Internet Files (*.qvif)|*.qvif"));
    QCOMPARE(control<QLabel>(*window, "lblLoading")->text(), QStringLiteral("LOADING...."));
}

void WindowTest::everySlotStartsFreeAndHidden()
{
    // Inclusive bound: slot SlotCount exists as well as slot 0.
    for (int slot = 0; slot <= Page::SlotCount; ++slot) {
        QCOMPARE(window->button(slot)->caption(), FreeSlotMarker);
        QCOMPARE(window->label(slot)->caption(), FreeSlotMarker);
        QVERIFY(window->button(slot)->isHidden());
        QVERIFY(window->label(slot)->isHidden());
        QVERIFY(window->picture(slot)->isHidden());
    }
    // Indices outside the pool give null, on both sides.
    QVERIFY(!window->button(-1));
    QVERIFY(!window->label(101));
    // 101 buttons share one object name, one for each slot from 0 to 100.
    QCOMPARE(window->findChildren<QPushButton *>("Buttonn").size(), 101);
    QCOMPARE(window->document().page().buttonCount, 0);
    QCOMPARE(window->document().page().labelCount, 0);
    QCOMPARE(window->document().page().pictureCount, 0);
    auto *sources = control<QListWidget>(*window, "lstPictureUrls");
    // The picture address list has 100 rows, each empty at start.
    QCOMPARE(sources->count(), 100);
    for (int row = 0; row < sources->count(); ++row)
        QVERIFY(sources->item(row)->text().isEmpty());
    QCOMPARE(window->canvas()->backColour(), SystemColour::WindowBackground);
}

void WindowTest::slotsAreFoundByPoolNameAndIndex()
{
    // Tools outside the program tell the slots apart by their pool's name and their index alone.
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        // Both ends of the pool and one slot between them.
        for (int slot : {0, 1, 57, Page::SlotCount})
            QCOMPARE(elementWidget(*window, kind, slot), window->element(kind, slot)->widget());
    }
}

void WindowTest::templatesCarryTheDesignValues()
{
    // Slot 57 stands for every copy: it must hold the template's values exactly.
    for (int slot : {0, 57}) {
        const ElementButton *button = window->button(slot);
        // The exact float values and the integer geometry agree, with nothing lost to rounding.
        QCOMPARE(button->exactLeft(), 8.0f);
        QCOMPARE(button->exactTop(), 0.0f);
        QCOMPARE(button->exactWidth(), 81.0f);
        QCOMPARE(button->exactHeight(), 33.0f);
        QCOMPARE(button->geometry(), QRect(8, 0, 81, 33));

        const ElementLabel *label = window->label(slot);
        QCOMPARE(QRectF(label->exactLeft(), label->exactTop(), label->exactWidth(),
                        label->exactHeight()),
                 QRectF(32, 88, 69, 13));
        QCOMPARE(label->fontSize(), 8.25f);
        QCOMPARE(label->backStyle(), 1);
        QCOMPARE(label->alignment(), 0);
        QCOMPARE(label->borderStyle(), 0);
        QCOMPARE(qint32(label->backColour()), -2147483633);
        QCOMPARE(qint32(label->foreColour()), -2147483640);

        const ElementPicture *picture = window->picture(slot);
        QCOMPARE(picture->geometry(), QRect(112, 16, 49, 49));
        QCOMPARE(picture->borderStyle(), 1);
        QVERIFY(picture->tag().isEmpty());
    }
}

void WindowTest::browserStripControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("position");
    // Position is relative to each button's parent, so the same point can occur in different
    // strips.
    QTest::newRow("back") << "Command1"
                          << "<<" << QPoint(0, 8);
    QTest::newRow("forward") << "Command2"
                             << ">>" << QPoint(24, 8);
    QTest::newRow("reload") << "Command3"
                            << "Reload" << QPoint(48, 8);
    QTest::newRow("add button") << "cmdAddButton"
                                << "Add Button" << QPoint(8, 8);
    QTest::newRow("add label") << "cmdAddLabel"
                               << "Add Label" << QPoint(8, 32);
    QTest::newRow("add picture") << "cmdAddPicture"
                                 << "Add Picture" << QPoint(8, 56);
    QTest::newRow("apply") << "cmdApply"
                           << "Apply" << QPoint(0, 256);
}

void WindowTest::browserStripControls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QPoint, position);
    auto *button = window->findChild<QPushButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->pos(), position);
}

void WindowTest::enterInAddressBoxPressesGo()
{
    auto *go = control<QPushButton>(*window, "cmdGo");
    // Return in the line edit reaches Go because Go is the default button.
    QVERIFY(go->isDefault());
    QSignalSpy pressed(go, &QPushButton::clicked);
    auto *address = control<QLineEdit>(*window, "txtAddress");
    address->setFocus();
    QTest::keyClick(address, Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
}

void WindowTest::modeItemsFlipTheMode_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Internet") << "mnuInternet";
    QTest::newRow("Workspace") << "mnuWorkspace";
}

void WindowTest::modeItemsFlipTheMode()
{
    // Each item flips the mode whether or not it is checked; exactly one ends up checked.
    QFETCH(QString, item);
    auto *chosen = window->findChild<QAction *>(item);
    // From browser mode either item switches to workspace; the second trigger of the same item
    // switches back.
    chosen->trigger();
    QVERIFY(!window->browserMode());
    QVERIFY(action(*window, "mnuWorkspace")->isChecked());
    QVERIFY(!action(*window, "mnuInternet")->isChecked());
    QVERIFY(!control<QFrame>(*window, "pctInternet")->isVisible());
    QVERIFY(control<QFrame>(*window, "Picture1")->isVisible());
    QVERIFY(control<QFrame>(*window, "Picture2")->isVisible());
    // Elements can be dragged in workspace mode and are fixed in browser mode.
    QCOMPARE(window->button(5)->dragMode(), DragMode::Automatic);

    chosen->trigger();
    QVERIFY(window->browserMode());
    QVERIFY(action(*window, "mnuInternet")->isChecked());
    QVERIFY(!action(*window, "mnuWorkspace")->isChecked());
    QVERIFY(control<QFrame>(*window, "pctInternet")->isVisible());
    QVERIFY(!control<QFrame>(*window, "Picture1")->isVisible());
    QCOMPARE(window->button(5)->dragMode(), DragMode::Manual);
}

void WindowTest::editorModeClearsButBrowserModeKeeps()
{
    // The page is built in workspace mode and then survives a switch to browser mode.
    action(*window, "mnuWorkspace")->trigger();
    window->button(1)->show();
    window->document().setCounter(ElementKind::Button, 1);
    window->document().setTitle(QStringLiteral("Home"));
    window->document().setColour(0xFF);

    action(*window, "mnuInternet")->trigger();
    QVERIFY(window->browserMode());
    QVERIFY(window->button(1)->isVisible());
    QCOMPARE(window->document().page().buttonCount, 1);
    QCOMPARE(window->document().page().title, QStringLiteral("Home"));

    // Entering workspace mode empties the page: slot hidden, counter 0, title empty, back colour
    // 0.
    action(*window, "mnuWorkspace")->trigger();
    QVERIFY(window->button(1)->isHidden());
    QCOMPARE(window->document().page().buttonCount, 0);
    QVERIFY(window->document().page().title.isEmpty());
    QCOMPARE(window->canvas()->backColour(), 0u);
}

void WindowTest::lockingReachesEverySlot()
{
    // Locking makes every slot of every pool fixed; unlocking makes them draggable again, sampled
    // here at three slots including both ends.
    testHooks(*window).lockElements(true);
    for (int slot = 0; slot <= Page::SlotCount; ++slot) {
        QCOMPARE(window->button(slot)->dragMode(), DragMode::Manual);
        QCOMPARE(window->label(slot)->dragMode(), DragMode::Manual);
        QCOMPARE(window->picture(slot)->dragMode(), DragMode::Manual);
    }
    testHooks(*window).lockElements(false);
    QCOMPARE(window->label(0)->dragMode(), DragMode::Automatic);
    QCOMPARE(window->picture(99)->dragMode(), DragMode::Automatic);
    QCOMPARE(window->button(100)->dragMode(), DragMode::Automatic);
}

void WindowTest::clearPageEmptiesEverySlot()
{
    // Every property changed below differs from the template, in the first slot, a middle one and
    // the last.
    for (int slot : {1, 99, 100}) {
        ElementButton *button = window->button(slot);
        button->show();
        button->setCaption(QStringLiteral("Next"));
        button->setTag(QStringLiteral("next.qvif"));
        button->setExactLeft(300);
        button->setExactWidth(640);
        ElementLabel *label = window->label(slot);
        label->show();
        label->setCaption(QStringLiteral("Heading"));
        label->setFontSize(20);
        label->setForeColour(0xFFFFFF);
        label->setAlignment(2);
        label->setBackStyle(0);
        label->setBorderStyle(1);
        ElementPicture *picture = window->picture(slot);
        picture->show();
        picture->setImage(QImage(4, 4, QImage::Format_RGB32));
        picture->setBorderStyle(0);
        picture->setTag(QStringLiteral("gallery.qvif"));
        picture->showLinkPointer();
    }
    auto *lstPictureUrls = control<QListWidget>(*window, "lstPictureUrls");
    lstPictureUrls->item(99)->setText(QStringLiteral("old.png"));
    // A queued picture request, which clearing must drop.
    pictureRequests(*window).append(QStringLiteral("old.png"), QStringLiteral("99"), QString());
    window->document().setBackground(QStringLiteral("back.png"));
    window->document().setBackgroundPicture(QImage(4, 4, QImage::Format_RGB32));
    window->document().setCounter(ElementKind::Button, 100);
    window->document().setCounter(ElementKind::Label, 3);
    window->document().setCounter(ElementKind::Picture, 7);
    window->document().setTitle(QStringLiteral("Title"));

    testHooks(*window).clearPage();

    // Every slot is as start-up left it: the template's values, hidden.
    for (int slot : {1, 99, 100}) {
        const ElementButton *button = window->button(slot);
        const ElementButton *buttonTemplate = window->button(0);
        QVERIFY(button->isHidden());
        QCOMPARE(button->caption(), FreeSlotMarker);
        QVERIFY(button->tag().isEmpty());
        QCOMPARE(button->exactLeft(), buttonTemplate->exactLeft());
        QCOMPARE(button->exactWidth(), buttonTemplate->exactWidth());
        const ElementLabel *label = window->label(slot);
        QVERIFY(label->isHidden());
        QCOMPARE(label->caption(), FreeSlotMarker);
        QCOMPARE(label->fontSize(), window->label(0)->fontSize());
        QCOMPARE(label->foreColour(), window->label(0)->foreColour());
        QCOMPARE(label->alignment(), 0);
        QCOMPARE(label->backStyle(), 1);
        QCOMPARE(label->borderStyle(), 0);
        const ElementPicture *picture = window->picture(slot);
        QVERIFY(picture->isHidden());
        QVERIFY(picture->image().isNull());
        QCOMPARE(picture->borderStyle(), 1);
        QVERIFY(picture->tag().isEmpty());
        QVERIFY(!picture->showsLinkPointer());
        QCOMPARE(picture->cursor().shape(), Qt::ArrowCursor);
    }
    // The list keeps its 100 rows; only their texts are emptied.
    QCOMPARE(lstPictureUrls->count(), 100);
    QVERIFY(lstPictureUrls->item(99)->text().isEmpty());
    QVERIFY(pictureRequests(*window).isEmpty());
    QVERIFY(window->canvas()->tag().isEmpty());
    QVERIFY(window->canvas()->picture().isNull());
    QCOMPARE(window->canvas()->backColour(), 0u);
    QVERIFY(window->document().page().title.isEmpty());
    QCOMPARE(window->document().page().buttonCount, 0);
    QCOMPARE(window->document().page().labelCount, 0);
    QCOMPARE(window->document().page().pictureCount, 0);
}

void WindowTest::buttonsStayAboveLabelsAndPictures()
{
    ElementButton *button = window->button(1);
    ElementLabel *label = window->label(1);
    button->show();
    label->show();
    label->setExactLeft(button->exactLeft());
    label->setExactTop(button->exactTop());
    // Even with the label raised last, the button is found at the shared point: buttons stay above
    // labels.
    window->canvas()->bringToFront(label);
    const QPoint inBoth = label->geometry().topLeft() + QPoint(4, 4);
    QCOMPARE(window->canvas()->childAt(inBoth), button);

    ElementLabel *other = window->label(2);
    other->show();
    other->setExactLeft(label->exactLeft());
    other->setExactTop(label->exactTop());
    window->canvas()->bringToFront(other);
    // Among labels the one raised last is on top, once the button is out of the way.
    window->canvas()->bringToFront(label);
    button->hide();
    QCOMPARE(window->canvas()->childAt(inBoth), label);
}

void WindowTest::largeButtonsPaintInLittleMemory_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::newRow("fits the canvas") << 1200.0f << 900.0f;
    QTest::newRow("wide") << 1e6f << 40.0f;
    QTest::newRow("tall") << 100.0f << 1e6f;
    QTest::newRow("square") << 30000.0f << 30000.0f;
}

// A page may ask for any size; painting must not cost memory in proportion to it.
void WindowTest::largeButtonsPaintInLittleMemory()
{
    QFETCH(float, width);
    QFETCH(float, height);
    // The peak is measured from here, whatever the steps before this one took.
    if (!ProcessMemory::resetPeak() || ProcessMemory::peakMiB() < 0)
        QSKIP("This system cannot measure the peak memory of one step.");
    const double before = ProcessMemory::peakMiB();
    ElementButton *button = window->button(1);
    button->setCaption(QStringLiteral("Large"));
    // Negative left and top put part of the button off the canvas.
    button->setExactLeft(-50);
    button->setExactTop(-20);
    button->setExactWidth(width);
    button->setExactHeight(height);
    button->show();
    window->repaint();
    const double took = ProcessMemory::peakMiB() - before;
    // 64 MiB is far below a full 32-bit image of the square row: 30000 × 30000 × 4 bytes, about
    // 3433 MiB.
    QVERIFY2(took < 64, qPrintable(QStringLiteral("painting took %1 MiB").arg(took)));
}

void WindowTest::shownCaptionIsWhatTheAreaHolds_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("whole");
    QTest::newRow("short caption") << QStringLiteral("Next page") << QSize(80, 20) << true;
    // An empty area still shows part of the caption, one character by the count below.
    QTest::newRow("empty area") << QStringLiteral("Anything") << QSize(0, 0) << false;
    QTest::newRow("long caption, small area") << QString(100000, 'w') << QSize(80, 20) << false;
    QTest::newRow("long caption, huge area")
        << QString(5000000, 'w') << QSize(1000000, 1000000) << false;
    // A negative area is clamped to zero and treated as the empty one.
    QTest::newRow("negative area") << QString(100000, 'w') << QSize(-5, -5) << false;
}

void WindowTest::shownCaptionIsWhatTheAreaHolds()
{
    QFETCH(QString, caption);
    QFETCH(QSize, area);
    QFETCH(bool, whole);
    const QFontMetrics metrics(QApplication::font());
    const QString shown = shownCaption(caption, area, metrics);
    QVERIFY(caption.startsWith(shown));
    QCOMPARE(shown == caption, whole);
    // Every character that could show is there: the area's lines filled with the narrowest letter.
    const QSize bounded = area.boundedTo({LargestTextArea, LargestTextArea}).expandedTo({0, 0});
    // The +1 on each side counts a partly shown column and line. With an advance of 4 and a line
    // spacing of 16, an 80×20 area gives (20+1) × (1+1) = 42 characters; a zero area gives 1.
    const qsizetype fits = (bounded.width() / metrics.horizontalAdvance(QLatin1Char('l')) + 1) *
                           (bounded.height() / metrics.lineSpacing() + 1);
    QCOMPARE(shown.size(), qMin(caption.size(), fits));
    // A character outside the basic plane is never cut in half.
    const QString faces = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100000);
    // Each character here takes two UTF-16 units, so the cut may only fall between pairs.
    const QString cut = shownCaption(faces, {80, 20}, metrics);
    QVERIFY(!cut.isEmpty());
    QVERIFY(!cut.back().isHighSurrogate());
}

// A caption of millions of characters, as a damaged page or recovery copy may hold, is drawn
// as any other; the element keeps the whole caption.
void WindowTest::hugeCaptionsDrawAndStayWhole()
{
    // Fifteen million characters in one million lines.
    const QString huge = QStringLiteral("words on lines\n").repeated(1000000);
    ElementLabel *label = window->label(1);
    label->setCaption(huge);
    label->setExactWidth(400);
    label->setExactHeight(300);
    label->show();
    ElementButton *button = window->button(1);
    button->setCaption(huge);
    button->setExactWidth(120);
    button->setExactHeight(30);
    button->show();
    // Laid out whole, these captions take hundreds of MiB and seconds to draw.
    if (!ProcessMemory::resetPeak() || ProcessMemory::peakMiB() < 0)
        QSKIP("This system cannot measure the peak memory of one step.");
    const double before = ProcessMemory::peakMiB();
    // grab draws each element off screen, which is where the peak is measured.
    label->grab();
    button->grab();
    const double took = ProcessMemory::peakMiB() - before;
    QVERIFY2(took < 32, qPrintable(QStringLiteral("drawing took %1 MiB").arg(took)));
    QCOMPARE(label->caption(), huge);
    QCOMPARE(button->caption(), huge);
    // The button shows a shortened text while its caption keeps every character.
    QVERIFY(button->text().size() < 100000);
}

void WindowTest::tinyWindowKeepsTheAddressLayout()
{
    auto *address = control<QLineEdit>(*window, "txtAddress");
    auto *go = control<QPushButton>(*window, "cmdGo");
    const QRect addressBefore = address->geometry();
    const QRect goBefore = go->geometry();
    window->resize(60, 40);
    // The window need not shrink to the asked 60×40; being at most 200 wide is enough for the
    // check.
    QTRY_VERIFY(window->width() <= 200);
    QCOMPARE(address->geometry(), addressBefore);
    QCOMPARE(go->geometry(), goBefore);
    // Minimising and restoring the tiny window are run with no checks of their own.
    window->showMinimized();
    window->showNormal();
}

void WindowTest::wideWindowGivesTheAddressBoxTheRest()
{
    auto *address = control<QLineEdit>(*window, "txtAddress");
    auto *go = control<QPushButton>(*window, "cmdGo");
    window->resize(900, 500);
    QTRY_COMPARE(control<QFrame>(*window, "pctInternet")->width(), 900);
    // The address box ends where Go starts, and Go ends at the strip's right edge.
    QCOMPARE(address->x() + address->width(), go->x());
    QCOMPARE(go->x() + go->width(), control<QFrame>(*window, "pctInternet")->width());
    QCOMPARE(window->canvas()->width(), 900);
}

void WindowTest::debugTogglesTheTextView()
{
    auto *view = control<QPlainTextEdit>(*window, "RTB");
    QVERIFY(!view->isVisible());
    action(*window, "mnuDebug")->trigger();
    QVERIFY(view->isVisible());
    // The view keeps the same geometry whether shown or hidden.
    QCOMPARE(view->geometry(), QRect(0, 0, 400, 400));
    action(*window, "mnuDebug")->trigger();
    QVERIFY(!view->isVisible());
    QCOMPARE(view->geometry(), QRect(0, 0, 400, 400));
}

void WindowTest::addPictureIsNeverVisible()
{
    auto *addPicture = control<QPushButton>(*window, "cmdAddPicture");
    // The button stays hidden in browser mode and in workspace mode, even while Picture1 is shown.
    QVERIFY(!addPicture->isVisible());
    action(*window, "mnuWorkspace")->trigger();
    QVERIFY(control<QFrame>(*window, "Picture1")->isVisible());
    QVERIFY(!addPicture->isVisible());
    action(*window, "mnuInternet")->trigger();
    QVERIFY(!addPicture->isVisible());
}

void WindowTest::temporaryFilesArePrivateAndRemovedAtClose()
{
    const QFileInfo directory(testHooks(*window).runDirectory());
    QVERIFY(directory.isDir());
    // No read, write or execute bit for group or others.
    QCOMPARE(directory.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                        QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(testHooks(*window).temporaryPagePath().startsWith(directory.filePath()));
    QCOMPARE(QFileInfo(testHooks(*window).temporaryPagePath()).fileName(),
             QStringLiteral("temp.qvif"));

    // A second window must not share the files of the first.
    const std::unique_ptr<PageWindow> secondWindow = createPageWindow();
    PageWindow &second = *secondWindow;
    // Each window gets its own run directory.
    QVERIFY(testHooks(second).runDirectory() != testHooks(*window).runDirectory());

    // Closing when nothing was downloaded completes silently.
    QVERIFY(window->close());

    // Whatever the directory holds by then goes with it.
    for (const QString &path : {testHooks(*window).temporaryPagePath(),
                                testHooks(*window).runDirectory() + QStringLiteral("/other")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Taken before the window goes, since testHooks needs the window.
    const QString path = testHooks(*window).runDirectory();
    window.reset();
    // Destroying the window removes the directory together with files written into it after close.
    QVERIFY(!QFileInfo::exists(path));
}

void WindowTest::menuShortcuts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("New") << "mnuNew" << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Open") << "mnuOpen" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Save") << "mnuSave" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Address") << "focusAddress" << QKeySequence(Qt::CTRL | Qt::Key_L);
}

void WindowTest::menuShortcuts()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, shortcut);
    auto *action = window->findChild<QAction *>(item);
    QVERIFY(action);
    QCOMPARE(action->shortcut(), shortcut);
    QSignalSpy triggered(action, &QAction::triggered);
    // Shortcuts reach an action only in the active window, and the trigger may come later, hence
    // QTRY.
    window->activateWindow();
    QTest::keySequence(window.get(), shortcut);
    QTRY_COMPARE(triggered.count(), 1);
}

void WindowTest::fileFilterInQtForm_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // A name that already shows its pattern is kept as it is; the pattern after "|" is dropped.
    QTest::newRow("page files") << "QV Internet Files (*.qvif)|*.qvif"
                                << "QV Internet Files (*.qvif)";
    // A bare name gets its pattern appended in brackets.
    QTest::newRow("name without pattern") << "Pages|*.qvif"
                                          << "Pages (*.qvif)";
    // Name and pattern alternate, and each pair becomes one filter, joined with ";;".
    QTest::newRow("two types") << "Pages|*.qvif|All|*.*"
                               << "Pages (*.qvif);;All (*.*)";
    QTest::newRow("empty") << ""
                           << "";
}

void WindowTest::fileFilterInQtForm()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(qtFileFilter(filter), expected);
}

void WindowTest::systemColourReferencesResolveForDisplay()
{
    // A colour value holds red in its lowest byte and blue in its highest, so 0x0000FF is red and
    // 0xFF0000 blue.
    QCOMPARE(displayColour(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(displayColour(0xFF0000), QColor(0, 0, 255));
    // System colour references resolve through the application palette instead of a fixed colour.
    QCOMPARE(displayColour(SystemColour::WindowText),
             QApplication::palette().color(QPalette::WindowText));
    QCOMPARE(displayColour(SystemColour::ButtonFace),
             QApplication::palette().color(QPalette::Button));
    QVERIFY(isSystemColourReference(SystemColour::WindowBackground));
    QVERIFY(!isSystemColourReference(0xFFFFFF));
    // The reverse conversion puts red low: (1, 2, 3) becomes 0x030201.
    QCOMPARE(colourValueOf(QColor(1, 2, 3)), quint32(0x030201));
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
