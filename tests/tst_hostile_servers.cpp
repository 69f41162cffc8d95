/*
 * Runs a PageWindow through BrowsingFixture against a test HttpServer whose answers misbehave:
 * endless or dripped bodies, huge or endless headers, compression bombs, and bytes that are no
 * picture. The helpers above build the bodies: CRC-32 for PNG and gzip checks, a PNG whose header
 * claims any size, and gzip or deflate wrappings made from qCompress output. Tests read the
 * window's status text, the picture elements' images, the server's open connections and the
 * process's resident memory. Pictures are advanced with tickWhenHeadIsDone, since init stops the
 * window's Timer1.
 */
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/transfer_limits.h"
#include "document/page_document.h"
#include "document/picture_decoding.h"
#include "support/browsing_fixture.h"
#include "support/picture_ticks.h"
#include "support/process_memory.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace std::chrono_literals;
using Answer = HttpServer::Answer;

// Lets Answer be a column type for QFETCH in the data-driven tests.
Q_DECLARE_METATYPE(HttpServer::Answer)

namespace {

// The bitwise CRC-32 with the reflected polynomial that PNG chunks and gzip trailers both use. It
// starts at all ones and inverts the result.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for odd values, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG file whose header claims the size given, followed by the pixels of a tiny picture.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A valid 1 x 1 PNG supplies the chunk layout. Only its claimed size and that chunk's check
    // value are rewritten.
    QByteArray bytes = pngOfSize({1, 1});
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height ...
    const auto putBigEndian = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (24 - 8 * i));
    };
    // Per the PNG layout, the 8-byte signature is followed by the IHDR chunk: length at 8, type at
    // 12, width at 16, height at 20, and the CRC at 29, after 13 data bytes.
    putBigEndian(16, width);
    putBigEndian(20, height);
    // The CRC covers the type and data, bytes 12 to 28 (17 bytes). Recomputing it keeps the chunk
    // valid, so only the claimed size is wrong.
    putBigEndian(29, crc32Of(bytes.mid(12, 17)));
    return bytes;
}

// The bytes as a body in the "deflate" coding: zlib's format, which qCompress writes after a
// four-byte length.
QByteArray deflated(const QByteArray &bytes)
{
    // qCompress puts a 4-byte length before the zlib stream; dropping it leaves the body a
    // deflate-coded answer carries.
    return qCompress(bytes, 9).mid(4);
}

// The bytes as a body in the "gzip" coding: the same compressed data between gzip's header and
// its trailer of check sum and length.
QByteArray gzipped(const QByteArray &bytes)
{
    // The raw deflate data is the zlib stream minus its 2-byte header and 4-byte Adler-32 trailer,
    // hence mid(2, size - 6).
    const QByteArray zlib = qCompress(bytes, 9).mid(4);
    // gzip's fixed 10-byte header.
    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    gzip += zlib.mid(2, zlib.size() - 6);
    // The gzip trailer: CRC-32 of the unpacked bytes, then their length, each written least
    // significant byte first.
    for (const quint32 word : {crc32Of(bytes), quint32(bytes.size())}) {
        for (int i = 0; i < 4; ++i)
            gzip += char(word >> (8 * i));
    }
    return gzip;
}

Answer compressed(const QByteArray &coding, const QByteArray &body)
{
    // A plain answer with a Content-Encoding header, so only the window's own decoding can give it
    // meaning.
    Answer answer = Answer::content(body, "application/octet-stream");
    answer.headers.append({"Content-Encoding", coding});
    return answer;
}

// A few dozen kilobytes that unpack to 64 MiB.
const QByteArray &compressedZeros()
{
    // Built once and kept for the rest of the run, since packing 64 MiB is slow.
    static const QByteArray bomb = deflated(QByteArray(64 * 1024 * 1024, '\0'));
    return bomb;
}

} // namespace

// Servers that send without end, drip their bytes, or send what is no picture: the window keeps
// its memory bounded, ends what takes too long, and says what it did not show.
class HostileServersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void endlessPicturesKeepMemoryBounded();
    void drippedPageEndsAtItsDeadline();
    void picturesNotShownAreNamed_data();
    void picturesNotShownAreNamed();
    void endlessHeadsFailAtOnceAndLetGo_data();
    void endlessHeadsFailAtOnceAndLetGo();
    void compressedAnswersAreUnpacked_data();
    void compressedAnswersAreUnpacked();
    void compressedAnswersEndAtTheirUnpackedLimit_data();
    void compressedAnswersEndAtTheirUnpackedLimit();
    void damagedCompressedPageSaysWhy();
    void largePicturesKeepWhatTheyShow();
    void decodingKeepsToThePagesRoom_data();
    void decodingKeepsToThePagesRoom();
    void refusedLinkIsToldUnderThePointer();

private:
    PageWindow *window() const { return fixture.window.get(); }
    QString status() const { return window()->statusText(); }

    // Started and stopped around each test, so server answers and window limits set by one test do
    // not reach the next.
    BrowsingFixture fixture;
};

void HostileServersTest::init()
{
    fixture.start();
    // Stopped in every test; picture loading is advanced with tickWhenHeadIsDone instead.
    control<QTimer>(*window(), "Timer1")->stop();
}

void HostileServersTest::cleanup()
{
    fixture.stop();
}

void HostileServersTest::endlessPicturesKeepMemoryBounded()
{
    // Twelve endless pictures, more than the six downloads allowed at a time.
    constexpr int Pictures = 12;
    TestPage page;
    for (int slot = 1; slot <= Pictures; ++slot) {
        const QString name = QStringLiteral("/endless%1.png").arg(slot);
        page.picture(slot, name.mid(1));
        fixture.server->setAnswer(name, Answer::endless());
    }
    fixture.serve("/index.qvif", page.bytes());
    // A negative reading means the system gives no figure, and the test is skipped.
    const double before = ProcessMemory::residentMiB();
    if (before < 0)
        QSKIP("This system does not report the memory of a process.");
    double most = before;
    QTimer sample;
    // Samples resident memory every 10 ms and keeps the highest value, so a short peak during the
    // downloads is caught.
    connect(&sample, &QTimer::timeout, this,
            [&most] { most = std::max(most, ProcessMemory::residentMiB()); });
    sample.start(10);

    fixture.goTo(fixture.url("/"));
    for (int slot = 1; slot <= Pictures; ++slot) {
        // Each picture must end within 60 s, stopped at the size limit, and say so in the status.
        QVERIFY(tickWhenHeadIsDone(*window(), 60000));
        QCOMPARE(status(), QStringLiteral("Picture %1 not shown: %2")
                               .arg(fixture.url(QStringLiteral("/endless%1.png").arg(slot)),
                                    tooLargeReason(Inet::PictureSizeLimit)));
    }
    sample.stop();
#ifndef QUORVANE_ADDRESS_SANITIZER
    // Judged only without AddressSanitizer, whose quarantine, shadow memory and guard zones come
    // to hundreds of MiB more, and whose allocator keeps freed memory for its own reuse rather
    // than giving it back: the suite runs this test on the build for use too.
    // Six downloads at a time, each held to the picture size limit and no further.
    const double limitMiB = double(Inet::PictureSizeLimit) / (1024 * 1024);
    // At most six transfers run at once, each allowed up to the limit, plus 64 MiB for everything
    // else.
    QVERIFY2(most - before < 6 * limitMiB + 64,
             qPrintable(QStringLiteral("memory rose by %1 MiB").arg(most - before)));
    // And what they held is given back.
    QVERIFY2(ProcessMemory::residentMiB() - before < 32,
             qPrintable(QStringLiteral("%1 MiB still held after the pictures")
                            .arg(ProcessMemory::residentMiB() - before)));
#endif
}

void HostileServersTest::drippedPageEndsAtItsDeadline()
{
    // 4096 bytes at one byte per 100 ms would take about 410 s, so only the 2 s deadline can end
    // the transfer.
    transfer(*window()).setDeadline(2s);
    fixture.server->setAnswer("/index.qvif",
                              Answer::slow(QByteArray(4096, 'x'), 100ms, /*chunkSize=*/1));
    // What the status bar said each time more of the page arrived.
    QStringList shown;
    // Records the status text at each progress signal, before the test reads it.
    connect(&transfer(*window()), &Inet::progressed, this, [this, &shown] { shown << status(); });
    // The "Stopped" of a previous page must be replaced as soon as the first byte arrives.
    window()->showStatus(QStringLiteral("Stopped"));
    QElapsedTimer waited;
    waited.start();
    fixture.goTo(fixture.url("/"));
    QCOMPARE(status(), QStringLiteral("Could not load %1: took longer than 2 seconds")
                           .arg(fixture.url("/index.qvif")));
    // 10 s leaves room for a slow machine but not for a transfer that ran to its end.
    QVERIFY2(waited.elapsed() < 10000, "the deadline did not end the transfer");

    // The last page's "Stopped" gave way at once, and the count of bytes went up as they came.
    QVERIFY(shown.size() >= 3);
    QCOMPARE(shown.first(), loadingProgress(fixture.url("/index.qvif"), 1));
    // With one byte per chunk, the n-th signal reports n bytes, so the first shows 1 and the last
    // shows the number of signals.
    QCOMPARE(shown.last(), loadingProgress(fixture.url("/index.qvif"), shown.size()));
}

void HostileServersTest::picturesNotShownAreNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no picture") << QByteArray("<html>Not here</html>")
                                << "not a picture in a format this program reads";
    QTest::newRow("empty") << QByteArray() << "the file is empty";
    // The header is valid but claims 60000 x 60000, so the size is refused before any pixels are
    // decoded.
    QTest::newRow("60000 x 60000")
        << pngClaiming(60000, 60000) << "too large to show (60000 x 60000 pixels)";
    QByteArray truncated = pngOfSize({40, 40});
    // Keeps the first half of a real 40 x 40 PNG, so the header reads well but the data runs out.
    truncated.chop(truncated.size() / 2);
    QTest::newRow("damaged") << truncated << "the picture is damaged";
}

void HostileServersTest::picturesNotShownAreNamed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    fixture.serve("/index.qvif", TestPage().picture(1, "p.png").bytes());
    fixture.serve("/p.png", bytes);
    fixture.goTo(fixture.url("/"));
    QVERIFY(tickWhenHeadIsDone(*window()));
    // Checks only the start of the status, so any detail after the reason does not matter.
    QVERIFY2(status().startsWith(
                 QStringLiteral("Picture %1 not shown: %2").arg(fixture.url("/p.png"), reason)),
             qPrintable(status()));
    // A picture that was not shown leaves the element without an image.
    QVERIFY(window()->picture(1)->image().isNull());
}

void HostileServersTest::endlessHeadsFailAtOnceAndLetGo_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("reason");
    // The two header limits each produce their own reason.
    const QString tooLarge = "the server's headers are too large (more than 64 KiB)";
    const QString tooMany = "the server sent too many header lines (more than 100)";
    QTest::newRow("page, one endless header line")
        << false << Answer::endlessHeaderLine() << tooLarge;
    QTest::newRow("page, header lines without end")
        << false << Answer::endlessHeaderLines() << tooMany;
    QTest::newRow("picture, one endless header line")
        << true << Answer::endlessHeaderLine() << tooLarge;
}

void HostileServersTest::endlessHeadsFailAtOnceAndLetGo()
{
    QFETCH(bool, picture);
    QFETCH(Answer, answer);
    QFETCH(QString, reason);
    // Long enough that a transfer ended by its timeouts would say so instead.
    transfer(*window()).setIdleTimeout(30s);
    // With idle timeouts of 30 s, any failure seen sooner comes from the header limits, not from a
    // timeout.
    pictureRequests(*window()).setIdleTimeout(30s);
    if (picture) {
        fixture.serve("/index.qvif", TestPage().picture(1, "endless.png").bytes());
        fixture.server->setAnswer("/endless.png", answer);
    } else {
        fixture.server->setAnswer("/index.qvif", answer);
    }
    fixture.goTo(fixture.url("/"));
    if (picture) {
        QVERIFY(tickWhenHeadIsDone(*window(), 10000));
        QCOMPARE(
            status(),
            QStringLiteral("Picture %1 not shown: %2").arg(fixture.url("/endless.png"), reason));
    } else {
        // A page that fails has no tick to wait for: the status is already set when goTo returns.
        QCOMPARE(status(),
                 QStringLiteral("Could not load %1: %2").arg(fixture.url("/index.qvif"), reason));
    }
    // The connection was let go at once: the server sees its client leave.
    QTRY_COMPARE(fixture.server->openConnections(), 0);
}

void HostileServersTest::compressedAnswersAreUnpacked_data()
{
    QTest::addColumn<QByteArray>("coding");
    QTest::addColumn<QByteArray>("body");
    const QByteArray page = TestPage().title("Packed").button(1, "Unpacked").bytes();
    // The two codings a server may name in Content-Encoding.
    QTest::newRow("gzip") << QByteArray("gzip") << gzipped(page);
    QTest::newRow("deflate") << QByteArray("deflate") << deflated(page);
    // The bare stream that some servers send for "deflate".
    const QByteArray zlib = deflated(page);
    // Removing zlib's 2-byte header and 4-byte trailer leaves bare deflate data under the
    // "deflate" name, which must still be read.
    QTest::newRow("deflate without zlib's wrapping")
        << QByteArray("deflate") << zlib.mid(2, zlib.size() - 6);
    // The body is split after 10 bytes and each part gzipped, so the answer is two gzip members
    // one after the other, and both must be read.
    QTest::newRow("two gzip members")
        << QByteArray("gzip") << gzipped(page.left(10)) + gzipped(page.mid(10));
}

void HostileServersTest::compressedAnswersAreUnpacked()
{
    QFETCH(QByteArray, coding);
    QFETCH(QByteArray, body);
    fixture.server->setAnswer("/index.qvif", compressed(coding, body));
    fixture.goTo(fixture.url("/"));
    QCOMPARE(window()->document().page().title, QString("Packed"));
    QCOMPARE(window()->button(1)->caption(), QString("Unpacked"));
}

void HostileServersTest::compressedAnswersEndAtTheirUnpackedLimit_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("page") << false;
    QTest::newRow("picture") << true;
}

void HostileServersTest::compressedAnswersEndAtTheirUnpackedLimit()
{
    QFETCH(bool, picture);
    // Long enough that a transfer ended by its timeouts would say so instead.
    transfer(*window()).setIdleTimeout(30s);
    pictureRequests(*window()).setIdleTimeout(30s);
    // Under 1 MiB on the wire but 64 MiB once unpacked, which is more than the limit being tested.
    const Answer bomb = compressed("deflate", compressedZeros());
    QVERIFY(compressedZeros().size() < 1024 * 1024);
    if (picture) {
        fixture.serve("/index.qvif", TestPage().picture(1, "packed.png").bytes());
        fixture.server->setAnswer("/packed.png", bomb);
    } else {
        fixture.server->setAnswer("/index.qvif", bomb);
    }
    // Read before the load so the rise can be judged after it.
    const double before = ProcessMemory::residentMiB();
    fixture.goTo(fixture.url("/"));
    if (picture) {
        QVERIFY(tickWhenHeadIsDone(*window(), 10000));
        QCOMPARE(status(),
                 QStringLiteral("Picture %1 not shown: %2")
                     .arg(fixture.url("/packed.png"), tooLargeReason(Inet::PictureSizeLimit)));
    } else {
        QCOMPARE(status(),
                 QStringLiteral("Could not load %1: %2")
                     .arg(fixture.url("/index.qvif"), tooLargeReason(Inet::PageSizeLimit)));
    }
    // Never much more than the limit was unpacked.
    if (before >= 0) {
        // The limit of whichever transfer was used, page or picture, plus 32 MiB for everything
        // else.
        const double limitMiB =
            double(picture ? Inet::PictureSizeLimit : Inet::PageSizeLimit) / (1024 * 1024);
        QVERIFY2(ProcessMemory::residentMiB() - before < limitMiB + 32,
                 qPrintable(QStringLiteral("memory rose by %1 MiB")
                                .arg(ProcessMemory::residentMiB() - before)));
    }
}

void HostileServersTest::damagedCompressedPageSaysWhy()
{
    Answer answer = Answer::content("not gzip at all, though the headers say so", "text/plain");
    // The header claims gzip, but the body is plain text and cannot be unpacked.
    answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
    fixture.server->setAnswer("/index.qvif", answer);
    fixture.goTo(fixture.url("/"));
    const QString prefix = QStringLiteral("Could not load %1: the server's compressed answer ")
                               .arg(fixture.url("/index.qvif"));
    QVERIFY2(status().startsWith(prefix), qPrintable(status()));
    // The status must not end at the colon: some reason must follow.
    QVERIFY2(!status().endsWith(':'), qPrintable(status()));
}

void HostileServersTest::largePicturesKeepWhatTheyShow()
{
    // A few kilobytes that unpack to 36 MB: the 40 x 40 element keeps only its top-left corner.
    const QByteArray large = pngOfSize({3000, 3000});
    // The compressed file is small, so the cost of the picture lies in its decoded pixels, not in
    // its download.
    QVERIFY(large.size() < 1024 * 1024);
    fixture.serve("/index.qvif", TestPage().picture(1, "large.png").bytes());
    fixture.serve("/large.png", large);
    fixture.goTo(fixture.url("/"));
    QVERIFY(tickWhenHeadIsDone(*window()));
    // The element is 40 x 40, so only a 40 x 40 part of the 3000 x 3000 picture is kept.
    QCOMPARE(window()->picture(1)->image().size(), QSize(40, 40));
    QCOMPARE(window()->picture(1)->image().pixelColor(39, 39), QColor(Qt::darkCyan));
}

void HostileServersTest::decodingKeepsToThePagesRoom_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QSize>("kept");
    // Room for the page's whole picture budget, so that limit plays no part in these rows.
    const qint64 plenty = PagePicturesLimitBytes;
    // A small picture is kept whole, even though its element shows only 40 x 40 of it.
    QTest::newRow("small picture, element smaller")
        << QSize(300, 200) << QSize(40, 40) << plenty << QSize(300, 200);
    QTest::newRow("large picture, no size of its own")
        << QSize(2100, 2100) << QSize() << plenty << QSize(2100, 2100);
    // Each side is cut to the smaller of picture and element: width min(2100, 50) = 50, height
    // min(2100, 3000) = 2100.
    QTest::newRow("large picture, element smaller")
        << QSize(2100, 2100) << QSize(50, 3000) << plenty << QSize(50, 2100);
    // At 4 bytes per pixel, 100 x 100 needs 40000 bytes. One byte less leaves no room, and nothing
    // is kept.
    QTest::newRow("no room left") << QSize(100, 100) << QSize() << qint64(100 * 100 * 4 - 1)
                                  << QSize(0, 0);
    // The 10 x 10 part shown needs 10 * 10 * 4 = 400 bytes, exactly the room given.
    QTest::newRow("room for the part shown")
        << QSize(2100, 2100) << QSize(10, 10) << qint64(400) << QSize(10, 10);
}

void HostileServersTest::decodingKeepsToThePagesRoom()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    QFETCH(qint64, room);
    QFETCH(QSize, kept);
    // Calls the decoder directly: the bytes, the size the element shows (empty for none), and the
    // bytes of room left.
    const DecodedPicture decoded = decodePicture(pngOfSize(picture), shown, room);
    QCOMPARE(decoded.image.size(), kept);
    // Only a picture with nothing kept must say that the room ran out.
    if (kept.isEmpty())
        QVERIFY(decoded.failure.startsWith("too large to show with the page's other pictures"));
}

void HostileServersTest::refusedLinkIsToldUnderThePointer()
{
    // A page from the test server whose button links to a file URL on this computer.
    fixture.serve("/index.qvif", TestPage().button(1, "Secrets", "file:///etc/hostname").bytes());
    fixture.goTo(fixture.url("/"));
    ElementButton *button = window()->button(1);
    QTRY_VERIFY(button->isVisible());
    QTest::mouseMove(button);
    // Hovering shows the link's target in the status bar, even though the link will be refused.
    QTRY_COMPARE(window()->statusBar()->currentMessage(), QStringLiteral("file:///etc/hostname"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The click clears the hover message, so the refusal shows in the status.
    QCOMPARE(window()->statusBar()->currentMessage(), QString());
    QCOMPARE(status(), QStringLiteral("Refused file:///etc/hostname: a page from the network may "
                                      "not open this computer's files"));
}

QTEST_MAIN(HostileServersTest)
#include "tst_hostile_servers.moc"
