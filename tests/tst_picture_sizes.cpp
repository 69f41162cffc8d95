/*
 * Drives a whole `Form1` window through its menus, panel fields, canvas clicks and scripted
 * dialogs to check how pictures get and keep their sizes, and how emptying a picture field removes
 * a picture. `init` writes a 30×20 yellow sun.png into a fresh temporary folder, builds a new
 * window with its dialogs scripted and "Timer1" stopped, and `cleanup` destroys that window, so no
 * state carries from one test to the next. A file is opened by queuing its path as the open
 * dialog's answer before triggering `mnuOpen`, and saving works the same through `saveAnswers`.
 * Pictures are fetched through the window's request queue, and they show only once `arriveAll` has
 * ticked every request through.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "support/edit_fixtures.h"
#include "support/picture_ticks.h"
#include "support/window_controls.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// The size of the image `init` writes; rows where a picture has no size of its own expect exactly
// this.
const QSize SunSize(30, 20);

QByteArray pageWithPicture(const QString &sizeLines)
{
    return QStringLiteral("ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=1\r\nBackground=sun.png\r\n"
                          "Color=16777215\r\n1px=10\r\n1py=10\r\n1ppicture=sun.png\r\n"
                          "1pborder=1\r\n%1")
        .arg(sizeLines)
        .toUtf8();
}

} // namespace

// A picture keeps the size the page or the user gives it; only one without a size of its own
// takes its image's. Emptied picture fields take the pictures away.
class PictureSizesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sizeWhenThePictureArrives_data();
    void sizeWhenThePictureArrives();
    void sizeFromHandlesSurvivesSaveAndReopen();
    void appliedWidthStaysWhenFetchedAgain();
    void newPictureTakesItsImageSizeAndThePanelFollows();
    void placementPromptGoesWithThePlacement();
    void emptyFrameIsSizedFromWhatItShows();
    void emptyFrameComesBackWithThePage();
    void emptyFrameIsSeenOnAnyPageColour_data();
    void emptyFrameIsSeenOnAnyPageColour();
    void emptiedPictureFieldRemovesThePicture_data();
    void emptiedPictureFieldRemovesThePicture();

private:
    // Every file lives in the temporary folder, which is removed together with the test object.
    QString path(const QString &name) const { return directory.filePath(name); }
    void open(const QString &name, const QByteArray &bytes);
    // Shows every picture queued.
    void arriveAll();
    // Slot 1 is both the picture `pageWithPicture` describes and the one the first inserted
    // picture fills.
    ElementPicture *picture() const { return window->picture(1); }

    QTemporaryDir directory;
    std::unique_ptr<Form1> window;
    // Set by `init` for each new window; `open` and the save steps queue their answers here.
    ScriptedDialogs *dialogs = nullptr;
};

void PictureSizesTest::init()
{
    QVERIFY(directory.isValid());
    QImage sun(SunSize, QImage::Format_RGB32);
    sun.fill(Qt::yellow);
    QVERIFY(sun.save(path("sun.png")));
    window = std::make_unique<Form1>();
    dialogs = scriptDialogs(*window);
    // Timer1 is stopped before the window is shown.
    control<QTimer>(*window, "Timer1")->stop();
    window->show();
    // Canvas clicks and grabs below need the window actually on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void PictureSizesTest::cleanup()
{
    window.reset();
}

// The answer must be queued before the action fires, since the open dialog takes the head of the
// queue. A failed write returns from `open` only; the failure is still recorded for the test.
void PictureSizesTest::open(const QString &name, const QByteArray &bytes)
{
    QVERIFY(writeBytes(path(name), bytes));
    dialogs->openAnswers.enqueue(path(name));
    action(*window, "mnuOpen")->trigger();
}

// Each pass waits for the head request to finish and then ticks it. A failed tick returns from the
// helper, so the loop cannot spin forever on a request that never completes.
void PictureSizesTest::arriveAll()
{
    while (!window->pictureRequests().isEmpty())
        QVERIFY(tickWhenHeadIsDone(*window));
}

// A size of 0 counts as no size, so the image's 30×20 is taken. Any other size is kept, whether
// larger or smaller than the image.
void PictureSizesTest::sizeWhenThePictureArrives_data()
{
    QTest::addColumn<QString>("sizeLines");
    QTest::addColumn<QSize>("size");
    QTest::newRow("no size in the file") << "" << SunSize;
    QTest::newRow("sizes of 0") << "1pwidth=0\r\n1pheight=0\r\n" << SunSize;
    QTest::newRow("larger than the image") << "1pwidth=80\r\n1pheight=60\r\n" << QSize(80, 60);
    QTest::newRow("smaller than the image") << "1pwidth=12\r\n1pheight=8\r\n" << QSize(12, 8);
}

void PictureSizesTest::sizeWhenThePictureArrives()
{
    QFETCH(QString, sizeLines);
    QFETCH(QSize, size);
    open("page.qvif", pageWithPicture(sizeLines));
    // The slot after the page's last, which the file does not describe, shows nothing.
    QVERIFY(!window->picture(2)->isHidden());
    QCOMPARE(window->picture(2)->size(), QSize(0, 0));
    arriveAll();
    QVERIFY(!picture()->image().isNull());
    // Both the stored size and the drawn widget size are compared, so neither may fall back to the
    // image's size.
    QCOMPARE(QSizeF(picture()->exactWidth(), picture()->exactHeight()), QSizeF(size));
    QCOMPARE(picture()->size(), size);
    // Nothing the user did: the page has no unsaved changes.
    QVERIFY(!window->hasUnsavedChanges());
}

// Dragging the bottom-right handle by (20,10) grows 30×20 to 50×30, which is saved as those two
// lines. Saving the reopened page gives identical bytes, so reopening and fetching the picture
// again changes nothing.
void PictureSizesTest::sizeFromHandlesSurvivesSaveAndReopen()
{
    open("page.qvif", pageWithPicture(QString()));
    arriveAll();
    clickElement(picture());
    dragHandle(*window, ResizeHandle::BottomRight, QPoint(20, 10));
    QCOMPARE(picture()->size(), QSize(50, 30));

    dialogs->saveAnswers.enqueue(path("sized.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QVERIFY(readBytes(path("sized.qvif")).contains("1pwidth=50\r\n1pheight=30\r\n"));
    open("sized.qvif", readBytes(path("sized.qvif")));
    arriveAll();
    QCOMPARE(picture()->size(), QSize(50, 30));
    dialogs->saveAnswers.enqueue(path("again.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QCOMPARE(readBytes(path("again.qvif")), readBytes(path("sized.qvif")));
}

// Apply queues a new fetch. After it arrives the width stays at 70, the height stays at the
// image's 20, and the field still shows 70.
void PictureSizesTest::appliedWidthStaysWhenFetchedAgain()
{
    open("page.qvif", pageWithPicture(QString()));
    arriveAll();
    clickElement(picture());
    control<QLineEdit>(*window, "txtpicWidth")->setText("70");
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    // Apply fetches the picture again; the width applied stays.
    QVERIFY(!window->pictureRequests().isEmpty());
    arriveAll();
    QCOMPARE(picture()->size(), QSize(70, SunSize.height()));
    QCOMPARE(control<QLineEdit>(*window, "txtpicWidth")->text(), QStringLiteral("70"));
}

// The click at (200,200) centres the empty frame there: its top-left is 200 − side/2 on each axis.
// The panel shows the frame's side, but `exactWidth` stays 0 until an image gives the picture a
// size, which the panel then follows.
void PictureSizesTest::newPictureTakesItsImageSizeAndThePanelFollows()
{
    open("page.qvif", "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=-1\r\n");
    action(*window, "mnuInsertPicture")->trigger();
    QCOMPARE(window->statusText(),
             QStringLiteral("Click the canvas where the picture goes (Escape cancels)"));
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(picture()->isVisible());
    QCOMPARE(window->statusText(), QString());
    // Without a size or an image it stands as an empty frame, centred where it was placed.
    const int side = ElementPicture::EmptyFrameSide;
    QCOMPARE(picture()->geometry(), QRect(200 - side / 2, 200 - side / 2, side, side));
    // The panel shows the size it is drawn at; left so, the picture has no size of its own.
    clickElement(picture());
    QCOMPARE(control<QLineEdit>(*window, "txtpicWidth")->text(), QString::number(side));
    QCOMPARE(control<QLineEdit>(*window, "txtpicHeight")->text(), QString::number(side));
    QCOMPARE(picture()->exactWidth(), 0.0f);
    control<QLineEdit>(*window, "txtPicPicture")->setText(path("sun.png"));
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    arriveAll();
    QCOMPARE(picture()->size(), SunSize);
    QCOMPARE(control<QLineEdit>(*window, "txtpicWidth")->text(), QString::number(SunSize.width()));
    QCOMPARE(control<QLineEdit>(*window, "txtpicHeight")->text(),
             QString::number(SunSize.height()));
}

// Escape drops the pending placement and its prompt together, and no picture is left behind.
void PictureSizesTest::placementPromptGoesWithThePlacement()
{
    open("page.qvif", "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=-1\r\n");
    action(*window, "mnuInsertPicture")->trigger();
    QVERIFY(window->statusText().startsWith("Click the canvas"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(window->editor().PendingAdd.isEmpty());
    QCOMPARE(window->statusText(), QString());
    QVERIFY(picture()->isHidden());
}

// A drag of (11,1) makes the frame side+11 by side+1. Undo brings back both the missing own size
// and the plain frame. In browser mode the frame shows as 0×0.
void PictureSizesTest::emptyFrameIsSizedFromWhatItShows()
{
    open("page.qvif", "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=-1\r\n");
    action(*window, "mnuInsertPicture")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(200, 200));
    clickElement(picture());
    dragHandle(*window, ResizeHandle::BottomRight, QPoint(11, 1));
    const int side = ElementPicture::EmptyFrameSide;
    QCOMPARE(picture()->size(), QSize(side + 11, side + 1));
    QCOMPARE(control<QLineEdit>(*window, "txtpicWidth")->text(), QString::number(side + 11));
    // Undone, the picture has no size of its own again.
    window->undoStack().undo();
    QCOMPARE(picture()->exactWidth(), 0.0f);
    QCOMPARE(picture()->size(), QSize(side, side));
    // In browser mode it shows nothing.
    action(*window, "mnuInternet")->trigger();
    QCOMPARE(picture()->size(), QSize(0, 0));
}

// A frame saved before it has an image comes back at the same place and size, and slot 2 stays
// empty.
void PictureSizesTest::emptyFrameComesBackWithThePage()
{
    open("page.qvif", "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=-1\r\n");
    action(*window, "mnuInsertPicture")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(200, 200));
    dialogs->saveAnswers.enqueue(path("frame.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    open("frame.qvif", readBytes(path("frame.qvif")));
    const int side = ElementPicture::EmptyFrameSide;
    QCOMPARE(picture()->geometry(), QRect(200 - side / 2, 200 - side / 2, side, side));
    // The slot after the page's last shows nothing.
    QVERIFY(!window->picture(2)->isHidden());
    QCOMPARE(window->picture(2)->size(), QSize(0, 0));
}

// A mid grey row is included, so a frame must differ enough from a page lying between black and
// white, not only from the two extremes.
void PictureSizesTest::emptyFrameIsSeenOnAnyPageColour_data()
{
    QTest::addColumn<QString>("colour");
    // Page colours as the page file writes them; black is a new page's.
    QTest::newRow("black") << "0";
    QTest::newRow("white") << "16777215";
    QTest::newRow("grey") << "8421504";
}

// The box a placed picture stands as until it is given its file stands out from the page, which
// a frame of one colour would not do on a page of that colour.
void PictureSizesTest::emptyFrameIsSeenOnAnyPageColour()
{
    QFETCH(QString, colour);
    open("page.qvif",
         "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=-1\r\nColor=" + colour.toLatin1() + "\r\n");
    action(*window, "mnuInsertPicture")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(200, 200));
    const QImage canvas = window->canvas()->grab().toImage();
    const QColor page = canvas.pixelColor(5, 5);
    // The frame's top edge, between its corners.
    const QRect frame = picture()->geometry();
    int standingOut = 0;
    for (int x = frame.left() + 2; x < frame.right() - 1; ++x) {
        const QColor edge = canvas.pixelColor(x, frame.top());
        if (qAbs(edge.lightness() - page.lightness()) >= 100)
            ++standingOut;
    }
    // On failure the message gives the count found.
    QVERIFY2(standingOut >= frame.width() / 3, qPrintable(QString::number(standingOut)));
}

void PictureSizesTest::emptiedPictureFieldRemovesThePicture_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("picture element") << false;
    QTest::newRow("background") << true;
}

// `shown` and `reference` pick what to check by row: the canvas image and tag for the background,
// or picture 1's image and its entry in `lstPictureUrls`. The right click at (300,300) lands clear
// of the picture at (10,10). Clearing must be a single undo step, queue no fetch, and save as an
// empty key.
void PictureSizesTest::emptiedPictureFieldRemovesThePicture()
{
    QFETCH(bool, background);
    open("page.qvif", pageWithPicture(QString()));
    arriveAll();
    const auto shown = [&] {
        return background ? !window->canvas()->picture().isNull() : !picture()->image().isNull();
    };
    const auto reference = [&] {
        return background ? window->canvas()->tag()
                          : control<QListWidget>(*window, "lstPictureUrls")->item(1)->text();
    };
    QVERIFY(shown());
    if (background) {
        QTest::mouseClick(window->canvas(), Qt::RightButton, {}, QPoint(300, 300));
        control<QLineEdit>(*window, "txtBackPic")->clear();
    } else {
        clickElement(picture());
        control<QLineEdit>(*window, "txtPicPicture")->clear();
    }
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QVERIFY(!shown());
    QCOMPARE(reference(), QString());
    QCOMPARE(window->undoStack().count(), 1);
    QVERIFY(window->pictureRequests().isEmpty());

    // Saved, the page names no picture there.
    const QString savedPath = path(QTest::currentDataTag() + QStringLiteral(".qvif"));
    dialogs->saveAnswers.enqueue(savedPath);
    action(*window, "mnuSaveAs")->trigger();
    const QByteArray saved = readBytes(savedPath);
    QVERIFY2(saved.contains(background ? "\r\nBackground=\r\n" : "\r\n1ppicture=\r\n"),
             saved.constData());

    // No `arriveAll` follows the undo, so the image must come back straight away, along with
    // "sun.png".
    window->undoStack().undo();
    QVERIFY(shown());
    QCOMPARE(reference(), QStringLiteral("sun.png"));
}

// Unlike the first file, this test needs a full GUI application for its widgets.
QTEST_MAIN(PictureSizesTest)
#include "tst_picture_sizes.moc"
