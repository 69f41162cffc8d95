/*
 * Tests the window's picture queue: a page's pictures are downloaded ahead in the background,
 * several at once, but each tick of Timer1 shows only the queue's head, and only once its download
 * has ended, so pictures appear one per tick in queue order. Each test starts the browsing fixture
 * with the live timer stopped and drives ticks by calling Timer1_Timer directly; only the
 * live-timer test starts it again. The format rows serve each picture under an address without an
 * extension and check the decoded size and centre colour.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "support/browsing_fixture.h"
#include "support/picture_ticks.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;
using Answer = HttpServer::Answer;
using State = PictureQueue::State;

// Pictures downloaded ahead in the background and shown one per tick, in queue order, and the
// picture formats they may come in.
class PictureDownloadsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slowHeadHoldsBackTheFasterOnes();
    void atMostSixDownloadsAtATime();
    void liveTimerShowsOnePicturePerTickInOrder();
    void formats_data();
    void formats();

private:
    Form1 *window() const { return fixture.window.get(); }
    const PictureQueue &queue() const { return window()->pictureRequests(); }
    QStringList picturesRequested() const
    {
        return fixture.server->requests().filter(QStringLiteral(".png"));
    }

    BrowsingFixture fixture;
};

void PictureDownloadsTest::init()
{
    fixture.start();
    // Keeps ticks under the test's control, so no tick can show a picture between two checks.
    control<QTimer>(*window(), "Timer1")->stop();
}

void PictureDownloadsTest::cleanup()
{
    fixture.stop();
}

void PictureDownloadsTest::slowHeadHoldsBackTheFasterOnes()
{
    fixture.serve(
        "/index.qvif",
        TestPage().picture(1, "slow.png").picture(2, "two.png").picture(3, "three.png").bytes());
    fixture.server->setAnswer("/slow.png", Answer::delayed(pngOfSize({1, 1}), 400ms));
    fixture.serve("/two.png", pngOfSize({2, 2}));
    fixture.serve("/three.png", pngOfSize({3, 3}));
    fixture.goTo(fixture.url("/"));

    // Waits until both later pictures have arrived while the delayed head is still downloading, so
    // the next tick meets arrived pictures behind an unfinished head.
    QTRY_VERIFY(queue().at(1).state == State::Arrived && queue().at(2).state == State::Arrived);
    QCOMPARE(queue().head().state, State::Downloading);
    // A tick with an unfinished head removes nothing from the queue and shows neither arrived
    // picture.
    window()->Timer1_Timer();
    QCOMPARE(queue().size(), 3);
    QVERIFY(window()->picture(2)->image().isNull());
    QVERIFY(window()->picture(3)->image().isNull());

    // Once the head's 400 ms delay is over, one tick shows only the head; pictures 2 and 3 each
    // need a tick of their own.
    QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->picture(1)->image().size(), QSize(1, 1));
    QVERIFY(window()->picture(2)->image().isNull());
    window()->Timer1_Timer();
    QCOMPARE(window()->picture(2)->image().size(), QSize(2, 2));
    QVERIFY(window()->picture(3)->image().isNull());
    window()->Timer1_Timer();
    QCOMPARE(window()->picture(3)->image().size(), QSize(3, 3));
    QVERIFY(queue().isEmpty());
}

void PictureDownloadsTest::atMostSixDownloadsAtATime()
{
    // A long idle timeout keeps the stalled downloads from timing out while the counts are
    // checked.
    window()->pictureRequests().setIdleTimeout(10s);
    TestPage page;
    for (int slot = 1; slot <= 8; ++slot) {
        const QString name = QStringLiteral("p%1.png").arg(slot);
        page.picture(slot, name);
        // Only p1 answers in full; p2 to p8 send a few bytes and then stall, so they keep their
        // download places taken.
        if (slot > 1)
            fixture.server->setAnswer("/" + name, Answer::stalled("\x89PNG"));
    }
    fixture.serve("/p1.png", pngOfSize({1, 1}));
    fixture.serve("/index.qvif", page.bytes());
    fixture.goTo(fixture.url("/"));

    // Six requests are p1 and p2 to p6; p7 and p8, at indices 6 and 7, are still Waiting.
    QTRY_COMPARE(picturesRequested().size(), 6);
    QTRY_VERIFY(queue().headIsDone());
    QCOMPARE(queue().at(6).state, State::Waiting);
    QCOMPARE(queue().at(7).state, State::Waiting);

    // Taking the head lets the next one start; the last still waits.
    window()->Timer1_Timer();
    QCOMPARE(window()->picture(1)->image().size(), QSize(1, 1));
    // Taking p1 frees one place, so the seventh request is p7, now at index 5 after the shift,
    // while p8 at index 6 still waits.
    QTRY_COMPARE(picturesRequested().size(), 7);
    QVERIFY(picturesRequested().contains("/p7.png"));
    QCOMPARE(queue().at(5).state, State::Downloading);
    QCOMPARE(queue().at(6).state, State::Waiting);
}

void PictureDownloadsTest::liveTimerShowsOnePicturePerTickInOrder()
{
    constexpr int Pictures = 8;
    TestPage page;
    for (int slot = 1; slot <= Pictures; ++slot) {
        page.picture(slot, QStringLiteral("p%1.png").arg(slot));
        fixture.serve(QStringLiteral("/p%1.png").arg(slot), pngOfSize({slot, slot}));
    }
    fixture.serve("/index.qvif", page.bytes());
    // Counts the slots whose image is not null.
    const auto shown = [this] {
        int count = 0;
        for (int slot = 1; slot <= Pictures; ++slot)
            count += window()->picture(slot)->image().isNull() ? 0 : 1;
        return count;
    };
    QList<int> shownAfterTicks;
    bool inOrder = true;
    // Connected after the window's own handler, so it sees each tick's outcome.
    connect(control<QTimer>(*window(), "Timer1"), &QTimer::timeout, this, [&] {
        const int count = shown();
        shownAfterTicks << count;
        // Stays true only if every slot up to the count is filled: slots 1 and 3 shown gives a
        // count of 2 with slot 2 still null, which fails.
        for (int slot = 1; slot <= count; ++slot)
            inOrder = inOrder && !window()->picture(slot)->image().isNull();
    });
    fixture.goTo(fixture.url("/"));
    control<QTimer>(*window(), "Timer1")->start();
    QTRY_COMPARE(shown(), Pictures);
    QVERIFY(inOrder);
    // The count may rise by at most one between ticks; a jump from 2 to 4 fails.
    for (qsizetype tick = 1; tick < shownAfterTicks.size(); ++tick)
        QVERIFY2(shownAfterTicks[tick] - shownAfterTicks[tick - 1] <= 1,
                 qPrintable(QStringLiteral("tick %1 showed more than one picture").arg(tick)));
}

namespace {

// Returns an empty array when the writer fails, for instance when no image plugin handles the
// format; formats then fails its non-empty check.
QByteArray written(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Lossless, so that the colour comes back exactly.
    writer.setQuality(100);
    return writer.write(image) ? bytes : QByteArray();
}

// Builds an SVG of the given size that is filled with teal throughout.
QByteArray drawing(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"100%\" height=\"100%\" fill=\"teal\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

} // namespace

void PictureDownloadsTest::formats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QImage image(17, 11, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QTest::newRow("WebP") << written(image, "webp") << QSize(17, 11);
    QTest::newRow("TIFF") << written(image, "tiff") << QSize(17, 11);
    QTest::newRow("SVG, at its own size") << drawing(30, 20) << QSize(30, 20);
    // An invalid size marks a row whose picture must stay null after its tick.
    QTest::newRow("SVG too large to draw") << drawing(100000, 100000) << QSize();
}

void PictureDownloadsTest::formats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QVERIFY(!bytes.isEmpty());
    // The address tells nothing of the format: the content does.
    fixture.serve("/picture", bytes);
    fixture.serve("/index.qvif", TestPage().picture(1, "picture").bytes());
    fixture.goTo(fixture.url("/"));
    QVERIFY(tickWhenHeadIsDone(*window()));
    if (!size.isValid()) {
        QVERIFY(window()->picture(1)->image().isNull());
        return;
    }
    QCOMPARE(window()->picture(1)->image().size(), size);
    // Checks the centre pixel, (8, 5) for the 17 x 11 image; SVG rows expect teal, the others dark
    // magenta.
    QCOMPARE(window()->picture(1)->image().pixelColor(size.width() / 2, size.height() / 2),
             bytes.startsWith("<svg") ? QColor("teal") : QColor(Qt::darkMagenta));
}

QTEST_MAIN(PictureDownloadsTest)
#include "tst_picture_downloads.moc"
