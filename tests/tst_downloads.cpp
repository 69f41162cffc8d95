/*
 * Tests the download layer on data served by a local HttpServer, whose files come from a temporary
 * site folder and whose answers can be set per path to fail, stall, drip, redirect or reset.
 * Inet's blocking OpenURL is tested for whole bodies, time limits, size limits, failure wording,
 * redirects, local files and refused schemes. ArrivingBody's limit, DownloadPage's address
 * completion and file writing, DownloadPicture's background Fetch through a BoundedNetwork, and
 * FileExists are tested too. Several tests call the component again from the server's
 * requestReceived signal, which fires while OpenURL has not yet returned, to see how it answers
 * calls made mid-transfer.
 */
#include "browser/bounded_network.h"
#include "browser/inet.h"
#include "browser/module1.h"
#include "support/empty_web_cache.h"
#include "support/http_server.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
using Answer = HttpServer::Answer;
// Registered so that an Answer can be a column of the data-driven tests below.
Q_DECLARE_METATYPE(HttpServer::Answer)

namespace {

// Random content, so a dropped, repeated or reordered piece shows up as a mismatch in the
// comparisons.
QByteArray randomBytes(qsizetype size)
{
    // Left uninitialized because the loop below overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// True only when the file opened and the whole buffer was written; a short write counts as
// failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty
// QByteArray.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DownloadsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fetchesEveryByte();
    void idleTimeoutIsFifteenSecondsUnlessChanged();
    void deadlineEndsASteadyTransfer();
    void arrivingBodyKeepsToItsLimit_data();
    void arrivingBodyKeepsToItsLimit();
    void slowButSteadyBodyArrives();
    void failures_data();
    void failures();
    void refusedConnectionFails();
    void redirectIsFollowed();
    void localFiles_data();
    void localFiles();
    void unsupportedSchemesReachNoServer_data();
    void unsupportedSchemesReachNoServer();
    void busyWhileTransferring();
    void stopFreesTheComponentAtOnce();

    void downloadPageCompletesAndWrites_data();
    void downloadPageCompletesAndWrites();
    void failedPageDownloadKeepsTheOldFile();
    void shortPageReplacesLongPage();
    void emptyAddressWritesNothing();
    void busyComponentSkipsThePage();
    void downloadPictureFetchesInTheBackground_data();
    void downloadPictureFetchesInTheBackground();
    void failedPictureDownloadSaysWhy();
    void pageDownloadNeverWaitsForAPicture();
    void destroyedFetchAbandonsItsTransfer();
    void fileExists_data();
    void fileExists();

private:
    // Serves site's files and any answers set per path; rebuilt for each test in init.
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<Inet> inet;
    // Folder the server serves from; directory holds local files and the files that downloads
    // write.
    std::unique_ptr<QTemporaryDir> site;
    std::unique_ptr<QTemporaryDir> directory;
};

// Runs before every test, so each one starts with a fresh server, component and two empty
// temporary folders.
void DownloadsTest::init()
{
    // The test stops at once unless emptyWebCache reports success.
    QVERIFY(emptyWebCache());
    site = std::make_unique<QTemporaryDir>();
    directory = std::make_unique<QTemporaryDir>();
    server = std::make_unique<HttpServer>();
    server->setRoot(site->path());
    QVERIFY(server->listen());
    inet = std::make_unique<Inet>();
    // Far shorter than the 15 s default, so the stalled and silent answers in failures end as
    // "timed out" in under half a second.
    inet->setIdleTimeout(400ms);
}

void DownloadsTest::cleanup()
{
    // The component is destroyed before the server it was fetching from.
    inet.reset();
    server.reset();
}

void DownloadsTest::fetchesEveryByte()
{
    const QByteArray bytes = randomBytes(300 * 1024);
    QVERIFY(writeFile(site->filePath("big.bin"), bytes));
    // When no redirect happens, finalAddress is the address asked for.
    const TransferResult result = inet->OpenURL(server->url("/big.bin"), Inet::PageSizeLimit);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(result.bytes, bytes);
    QCOMPARE(result.finalAddress, server->url("/big.bin"));
    QVERIFY(!inet->StillExecuting());
}

void DownloadsTest::idleTimeoutIsFifteenSecondsUnlessChanged()
{
    // A freshly built Inet, untouched by init's 400 ms.
    QCOMPARE(Inet().idleTimeout(), 15000ms);
}

void DownloadsTest::deadlineEndsASteadyTransfer()
{
    // The default deadline, checked on a fresh Inet before this one's is shortened.
    QCOMPARE(Inet().deadline(), 60000ms);
    // Never idle, and never done: only the deadline ends it.
    inet->setDeadline(1000ms);
    server->setAnswer("/drip", Answer::slow(randomBytes(1000), 50ms, 1));
    QSignalSpy progress(inet.get(), &Inet::progressed);
    const TransferResult result = inet->OpenURL(server->url("/drip"), Inet::PageSizeLimit);
    QCOMPARE(result.status, TransferResult::Status::Failed);
    QCOMPARE(result.reason, QStringLiteral("took longer than a second"));
    // At least two progress signals in the second; the first names the address, and the count
    // carried by the last equals how many signals were sent.
    QVERIFY(progress.size() >= 2);
    QCOMPARE(progress.first().at(0).toString(), server->url("/drip"));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(progress.size()));
    QVERIFY(!inet->StillExecuting());
}

// Rows sit on the edges of the limit: 10 of 10 fits, 10 then 1 does not; 5000 pieces of 3 make
// exactly 15000; 70000+1+70000+2+5 is 140008, under 200000; and 100 then 1000000 is far over 1000.
void DownloadsTest::arrivingBodyKeepsToItsLimit_data()
{
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("fits");
    QTest::newRow("nothing") << QList<int>{} << qint64(10) << true;
    QTest::newRow("one piece at the limit") << QList<int>{10} << qint64(10) << true;
    QTest::newRow("one byte over") << QList<int>{10, 1} << qint64(10) << false;
    QTest::newRow("many small pieces") << QList<int>(5000, 3) << qint64(15000) << true;
    QTest::newRow("large and small pieces")
        << QList<int>{70000, 1, 70000, 2, 5} << qint64(200000) << true;
    QTest::newRow("far over") << QList<int>{100, 1000000} << qint64(1000) << false;
}

void DownloadsTest::arrivingBodyKeepsToItsLimit()
{
    QFETCH(QList<int>, pieces);
    QFETCH(qint64, limit);
    QFETCH(bool, fits);
    // After every accepted piece, size is the total so far and room what is left, e.g. limit 10
    // after a piece of 10 gives size 10 and room 0, so the next byte is refused.
    ArrivingBody body(limit);
    QByteArray expected;
    bool kept = true;
    for (int size : pieces) {
        const QByteArray piece = randomBytes(size);
        expected += piece;
        kept = body.add(piece);
        // The loop stops at the first refusal, so pieces after it are never offered.
        if (!kept)
            break;
        QCOMPARE(body.size(), qint64(expected.size()));
        QCOMPARE(body.room(), limit - expected.size());
    }
    QCOMPARE(kept, fits);
    if (fits) {
        QCOMPARE(body.take(), expected);
    } else {
        // What it held was let go; nothing more is taken.
        QVERIFY(!body.add(QByteArray(1, 'x')));
    }
    // take empties the body, so a second take, or one after a refusal, gives nothing.
    QCOMPARE(body.take(), QByteArray());
}

void DownloadsTest::slowButSteadyBodyArrives()
{
    // Longer in total than the idle timeout, but never idle that long.
    inet->setIdleTimeout(600ms);
    const QByteArray bytes = randomBytes(12 * 40);
    server->setAnswer("/steady", Answer::slow(bytes, 100ms, 40));
    const TransferResult result = inet->OpenURL(server->url("/steady"), Inet::PageSizeLimit);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(result.bytes, bytes);
}

void DownloadsTest::failures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<QString>("reason");
    // Page bodies are limited to 8 MiB and pictures to 32 MiB, as the reasons below read.
    const qint64 page = Inet::PageSizeLimit;
    QTest::newRow("not found") << Answer::error(404, "Not Found") << page << "not found (404)";
    QTest::newRow("server error") << Answer::error(500, "Internal Server Error") << page
                                  << "server error (500)";
    QTest::newRow("other status, server's words")
        << Answer::error(418, "I'm A Teapot") << page << "i'm a teapot (418)";
    // The control bytes in the status words are dropped from the reason.
    QTest::newRow("status words made safe")
        << Answer::error(499, "Odd\x01\x02 Words") << page << "odd words (499)";
    QTest::newRow("not modified is no page")
        << Answer::error(304, "Not Modified") << page << "not modified (304)";
    QTest::newRow("reset") << Answer::reset() << page << "the server closed the connection";
    // Headers followed by silence and no answer at all both end by the idle timeout.
    QTest::newRow("headers, then nothing")
        << Answer::stalled("ButtonNum=1\r\n") << page << "timed out";
    QTest::newRow("no answer at all") << Answer::silent() << page << "timed out";
    QTest::newRow("page body that never ends")
        << Answer::endless() << page << "too large (more than 8 MiB)";
    QTest::newRow("picture body that never ends")
        << Answer::endless() << Inet::PictureSizeLimit << "too large (more than 32 MiB)";
    // Only "x" is sent before stalling, yet the row expects "too large" rather than "timed out":
    // the announced length, one byte over the page limit, is judged before a body arrives.
    Answer announcedTooLarge = Answer::stalled("x");
    announcedTooLarge.declaredLength = page + 1;
    QTest::newRow("announced too large")
        << announcedTooLarge << page << "too large (more than 8 MiB)";
    // The answer for /answer redirects to /answer itself, so it never settles.
    QTest::newRow("redirect loop") << Answer::redirect("/answer") << page << "too many redirects";
    QTest::newRow("redirect to a local file") << Answer::redirect("file:///etc/hostname") << page
                                              << "redirect to a non-web address refused";
}

void DownloadsTest::failures()
{
    QFETCH(Answer, answer);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, reason);
    server->setAnswer("/answer", answer);
    const TransferResult result = inet->OpenURL(server->url("/answer"), sizeLimit);
    QCOMPARE(int(result.status), int(TransferResult::Status::Failed));
    QCOMPARE(result.reason, reason);
    // A failed transfer hands back no bytes, not even what arrived before it failed.
    QVERIFY(result.bytes.isEmpty());
    QVERIFY(!inet->StillExecuting());
}

void DownloadsTest::refusedConnectionFails()
{
    // Listening and then closing on loopback yields a port with nothing behind it, so connecting
    // is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const TransferResult result =
        inet->OpenURL(QStringLiteral("http://127.0.0.1:%1/index.qvif").arg(port), 1024);
    QCOMPARE(int(result.status), int(TransferResult::Status::Failed));
    QCOMPARE(result.reason, QStringLiteral("connection refused"));
}

void DownloadsTest::redirectIsFollowed()
{
    QVERIFY(QDir(site->path()).mkpath("new"));
    QVERIFY(writeFile(site->filePath("new/page.qvif"), "Title=Moved\r\n"));
    // A 301 is followed, and finalAddress names where the page was found rather than the address
    // asked for.
    server->setAnswer("/old.qvif", Answer::redirect("/new/page.qvif", 301));
    const TransferResult result = inet->OpenURL(server->url("/old.qvif"), Inet::PageSizeLimit);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(result.bytes, QByteArray("Title=Moved\r\n"));
    QCOMPARE(result.finalAddress, server->url("/new/page.qvif"));
}

void DownloadsTest::localFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asUrl");
    QTest::addColumn<QString>("reason");
    QTest::newRow("path") << "page.qvif" << false << "";
    QTest::newRow("file url") << "page.qvif" << true << "";
    QTest::newRow("missing") << "missing.qvif" << false << "no such file";
    QTest::newRow("folder") << "folder" << false << "not a file";
    // Cases cover a missing file, a folder, a file one byte over the page limit, and /dev/zero,
    // which has no end and is refused as not a file rather than read up to the limit.
    QTest::newRow("too large") << "huge.qvif" << false << "too large (more than 8 MiB)";
    QTest::newRow("device") << "/dev/zero" << false << "not a file";
}

void DownloadsTest::localFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, asUrl);
    QFETCH(QString, reason);
    QVERIFY(writeFile(directory->filePath("page.qvif"), "ButtonNum=0\r\n"));
    QVERIFY(QDir(directory->path()).mkpath("folder"));
    QFile huge(directory->filePath("huge.qvif"));
    // resize gives the file its size without writing 8 MiB of data.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(Inet::PageSizeLimit + 1));
    huge.close();

    // Absolute names are used as they stand; others are placed in the temporary folder.
    const QString path = name.startsWith('/') ? name : directory->filePath(name);
    const QString address = asUrl ? QUrl::fromLocalFile(path).toString() : path;
    const TransferResult result = inet->OpenURL(address, Inet::PageSizeLimit);
    if (reason.isEmpty()) {
        QVERIFY2(result.ok(), qPrintable(result.reason));
        QCOMPARE(result.bytes, QByteArray("ButtonNum=0\r\n"));
        // Even when asked for as a file URL, the final address is the plain local path.
        QCOMPARE(result.finalAddress, path);
    } else {
        QCOMPARE(int(result.status), int(TransferResult::Status::Failed));
        QCOMPARE(result.reason, reason);
    }
}

// Each row is refused before any connection: a resource, a data address, ftp, and a file address
// naming a host.
void DownloadsTest::unsupportedSchemesReachNoServer_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("resource") << "qrc:/index.qvif";
    QTest::newRow("data") << "data:text/plain,ButtonNum=0";
    QTest::newRow("ftp") << "ftp://127.0.0.1:%1/index.qvif";
    QTest::newRow("file of another host") << "file://127.0.0.1:%1/index.qvif";
}

void DownloadsTest::unsupportedSchemesReachNoServer()
{
    QFETCH(QString, address);
    // The port of the test server fills %1, so a request that was wrongly sent would reach it and
    // show up in requests().
    const TransferResult result =
        inet->OpenURL(address.contains("%1") ? address.arg(server->port()) : address, 1024);
    QCOMPARE(int(result.status), int(TransferResult::Status::Failed));
    QCOMPARE(result.reason, QStringLiteral("unsupported address"));
    QVERIFY(server->requests().isEmpty());
}

void DownloadsTest::busyWhileTransferring()
{
    server->setAnswer("/slow", Answer::slow("0123456789", 30ms, 2));
    QVERIFY(writeFile(site->filePath("other"), "other"));
    bool busyDuring = false;
    TransferResult second;
    // The handler runs while the first OpenURL has not returned; a second call there must come
    // back Busy without sending any request.
    connect(server.get(), &HttpServer::requestReceived, this, [&](const QString &target) {
        if (target != "/slow")
            return;
        busyDuring = inet->StillExecuting();
        second = inet->OpenURL(server->url("/other"), 1024);
    });
    const TransferResult first = inet->OpenURL(server->url("/slow"), 1024);
    QVERIFY(first.ok());
    QCOMPARE(first.bytes, QByteArray("0123456789"));
    QVERIFY(busyDuring);
    QCOMPARE(int(second.status), int(TransferResult::Status::Busy));
    QCOMPARE(server->requestCount("/other"), 0);
    QVERIFY(!inet->StillExecuting());
}

void DownloadsTest::stopFreesTheComponentAtOnce()
{
    // The later transfer runs while the stopped one still waits further down the stack.
    server->setAnswer("/stalled", Answer::stalled("ButtonNum="));
    QVERIFY(writeFile(site->filePath("next.qvif"), "Title=Next\r\n"));
    TransferResult later;
    bool freeAfterStop = false;
    // Stop from inside the handler frees the component at once, so a new OpenURL succeeds while
    // the stopped one still waits below it and then returns Stopped with no bytes.
    connect(server.get(), &HttpServer::requestReceived, this, [&](const QString &target) {
        if (target != "/stalled")
            return;
        inet->Stop();
        freeAfterStop = !inet->StillExecuting();
        later = inet->OpenURL(server->url("/next.qvif"), 1024);
    });
    const TransferResult stopped = inet->OpenURL(server->url("/stalled"), 1024);
    QCOMPARE(int(stopped.status), int(TransferResult::Status::Stopped));
    QVERIFY(stopped.bytes.isEmpty());
    QVERIFY(freeAfterStop);
    QVERIFY2(later.ok(), qPrintable(later.reason));
    QCOMPARE(later.bytes, QByteArray("Title=Next\r\n"));
    QVERIFY(!inet->StillExecuting());
}

void DownloadsTest::downloadPageCompletesAndWrites_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("servedPath");
    QTest::newRow("site root") << "/"
                               << "/index.qvif"
                               << "/index.qvif";
    QTest::newRow("bare root") << ""
                               << "/index.qvif"
                               << "/index.qvif";
    QTest::newRow("folder") << "/sub"
                            << "/sub/index.qvif"
                            << "/sub/index.qvif";
    QTest::newRow("page") << "/Page.QVIF"
                          << "/Page.QVIF"
                          << "/Page.QVIF";
    QTest::newRow("query") << "/index.qvif?v=1"
                           << "/index.qvif?v=1/index.qvif"
                           << "/index.qvif?v=1/index.qvif";
}

void DownloadsTest::downloadPageCompletesAndWrites()
{
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    QFETCH(QString, servedPath);
    const QByteArray page = "ButtonNum=0\r\nTitle=Home\r\n";
    server->setAnswer(servedPath, Answer::content(page, "text/plain"));
    // DownloadPage takes the address by reference and rewrites it to the completed form compared
    // below.
    QString address = server->url(typed);
    const TransferResult result =
        DownloadPage(*inet, address, directory->path(), QStringLiteral("temp.qvif"));
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(address, server->url(completed));
    QCOMPARE(readFile(directory->filePath("temp.qvif")), page);
    // Exactly one request, for the completed path.
    QCOMPARE(server->requests(), QStringList{servedPath});
}

// A failed download leaves the earlier file as it was, though the address is still completed.
void DownloadsTest::failedPageDownloadKeepsTheOldFile()
{
    QVERIFY(writeFile(directory->filePath("temp.qvif"), "Title=Old\r\n"));
    QString address = server->url("/missing");
    const TransferResult result =
        DownloadPage(*inet, address, directory->path(), QStringLiteral("temp.qvif"));
    QCOMPARE(int(result.status), int(TransferResult::Status::Failed));
    QCOMPARE(result.reason, QStringLiteral("not found (404)"));
    QCOMPARE(address, server->url("/missing/index.qvif"));
    QCOMPARE(readFile(directory->filePath("temp.qvif")), QByteArray("Title=Old\r\n"));
}

// Writing a short page after a long one to the same name must leave no tail of the long page
// behind.
void DownloadsTest::shortPageReplacesLongPage()
{
    QByteArray longPage;
    for (int slot = 1; slot <= 100; ++slot)
        longPage += QByteArray::number(slot) + "bcap=Button " + QByteArray::number(slot) + "\r\n";
    QVERIFY(writeFile(site->filePath("long.qvif"), longPage));
    QVERIFY(writeFile(site->filePath("short.qvif"), "Title=Short\r\n"));
    for (const char *name : {"/long.qvif", "/short.qvif"}) {
        QString address = server->url(name);
        QVERIFY(DownloadPage(*inet, address, directory->path(), "temp.qvif").ok());
    }
    QCOMPARE(readFile(directory->filePath("temp.qvif")), QByteArray("Title=Short\r\n"));
}

// An empty address still completes to "/index.qvif", fails, and creates no file.
void DownloadsTest::emptyAddressWritesNothing()
{
    QString address;
    const TransferResult result = DownloadPage(*inet, address, directory->path(), "temp.qvif");
    QVERIFY(!result.ok());
    QCOMPARE(address, QStringLiteral("/index.qvif"));
    QVERIFY(!QFile::exists(directory->filePath("temp.qvif")));
}

// DownloadPage called mid-transfer returns Busy, completes the address anyway, sends no request
// and keeps the old file.
void DownloadsTest::busyComponentSkipsThePage()
{
    QVERIFY(writeFile(directory->filePath("temp.qvif"), "Title=Old\r\n"));
    QVERIFY(writeFile(site->filePath("index.qvif"), "Title=New\r\n"));
    server->setAnswer("/slow", Answer::slow("abc", 20ms, 1));
    TransferResult skipped;
    QString address = server->url("/");
    connect(server.get(), &HttpServer::requestReceived, this, [&](const QString &target) {
        if (target == "/slow")
            skipped = DownloadPage(*inet, address, directory->path(), "temp.qvif");
    });
    QVERIFY(inet->OpenURL(server->url("/slow"), 1024).ok());
    QCOMPARE(int(skipped.status), int(TransferResult::Status::Busy));
    QCOMPARE(address, server->url("/index.qvif"));
    QCOMPARE(server->requestCount("/index.qvif"), 0);
    QCOMPARE(readFile(directory->filePath("temp.qvif")), QByteArray("Title=Old\r\n"));
}

void DownloadsTest::downloadPictureFetchesInTheBackground_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("from the network") << false;
    QTest::newRow("local file") << true;
}

// DownloadPicture returns its Fetch at once, over the network or from a local file; a local file
// is read without any server request.
void DownloadsTest::downloadPictureFetchesInTheBackground()
{
    QFETCH(bool, local);
    const QByteArray bytes = randomBytes(2048);
    QVERIFY(writeFile(site->filePath("logo.png"), bytes));
    const QString reference = local ? site->filePath("logo.png") : server->url("/logo.png");
    BoundedNetwork network;
    std::unique_ptr<Fetch> fetch(DownloadPicture(network, reference, 400ms, nullptr));
    QSignalSpy finished(fetch.get(), &Fetch::finished);
    // The caller goes on at once; the end is told from the event loop.
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY2(fetch->result().ok(), qPrintable(fetch->result().reason));
    QCOMPARE(fetch->result().bytes, bytes);
    QCOMPARE(server->requests().size(), local ? 0 : 1);
}

void DownloadsTest::failedPictureDownloadSaysWhy()
{
    BoundedNetwork network;
    std::unique_ptr<Fetch> fetch(
        DownloadPicture(network, server->url("/missing.png"), 400ms, nullptr));
    QTRY_VERIFY(fetch->isFinished());
    QCOMPARE(int(fetch->result().status), int(TransferResult::Status::Failed));
    QCOMPARE(fetch->result().reason, QStringLiteral("not found (404)"));
    QVERIFY(fetch->result().bytes.isEmpty());
}

// A stalled picture on the BoundedNetwork leaves Inet free, so a page is fetched in full while the
// picture is still unfinished.
void DownloadsTest::pageDownloadNeverWaitsForAPicture()
{
    server->setAnswer("/stalled.png", Answer::stalled("\x89PNG"));
    QVERIFY(writeFile(site->filePath("index.qvif"), "Title=Home\r\n"));
    BoundedNetwork network;
    std::unique_ptr<Fetch> picture(
        DownloadPicture(network, server->url("/stalled.png"), 10s, nullptr));
    QTRY_COMPARE(server->requestCount("/stalled.png"), 1);
    QVERIFY(!inet->StillExecuting());
    const TransferResult page = inet->OpenURL(server->url("/index.qvif"), Inet::PageSizeLimit);
    QVERIFY2(page.ok(), qPrintable(page.reason));
    QVERIFY(!picture->isFinished());
}

// Deleting a Fetch mid-transfer sends no finished signal, and the same BoundedNetwork then serves
// the next picture.
void DownloadsTest::destroyedFetchAbandonsItsTransfer()
{
    server->setAnswer("/stalled.png", Answer::stalled("\x89PNG"));
    BoundedNetwork network;
    auto *fetch = DownloadPicture(network, server->url("/stalled.png"), 10s, nullptr);
    QSignalSpy finished(fetch, &Fetch::finished);
    QTRY_COMPARE(server->requestCount("/stalled.png"), 1);
    delete fetch;
    QCOMPARE(finished.count(), 0);
    // The manager is free for the next request.
    QVERIFY(writeFile(site->filePath("next.png"), "next"));
    std::unique_ptr<Fetch> next(DownloadPicture(network, server->url("/next.png"), 400ms, nullptr));
    QTRY_VERIFY(next->isFinished());
    QCOMPARE(next->result().bytes, QByteArray("next"));
}

// Only a visible file counts: folders and hidden files do not, and * and ? patterns count only
// when they match such a file.
void DownloadsTest::fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("empty path") << "" << false;
    QTest::newRow("file") << "temp.bmp" << true;
    QTest::newRow("missing") << "other.bmp" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("hidden file") << ".hidden" << false;
    QTest::newRow("pattern that matches") << "temp.*" << true;
    QTest::newRow("pattern that matches a folder only") << "fold?r" << false;
    QTest::newRow("pattern without match") << "*.png" << false;
}

void DownloadsTest::fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QVERIFY(writeFile(directory->filePath("temp.bmp"), "x"));
    QVERIFY(writeFile(directory->filePath(".hidden"), "x"));
    QVERIFY(QDir(directory->path()).mkpath("folder"));
    // An empty name is passed as a null string rather than the folder's own path, which would name
    // a folder.
    QCOMPARE(FileExists(name.isEmpty() ? QString() : directory->filePath(name)), exists);
}

// No GUI is needed; the event loop needed for the signals and the QTRY macros is a core one.
QTEST_GUILESS_MAIN(DownloadsTest)
#include "tst_downloads.moc"
