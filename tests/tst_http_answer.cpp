/*
 * Checks the reading of HTTP answers and the unpacking of their bodies on bytes alone, with no
 * network. Each row of answersAreRead gives raw bytes, whether the request was HEAD and whether
 * the server closes afterwards. Every row goes to a fresh HttpAnswerReader three times, whole, a
 * byte at a time and in seven-byte pieces, and each split must give the same status, body or
 * failure text. The decoder tests add a body in 100-byte pieces and unpack at most 333 bytes a
 * call, and the bomb test shows that unpacking stops at the room given while input stays pending.
 */
#include "browser/body_decoder.h"
#include "browser/http_answer.h"

#include <QtTest>

namespace {

// A head of the size given in all, blank line included, for an answer without a body.
QByteArray headOfSize(qsizetype size)
{
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX-Filler: ";
    // The four bytes end the filler line and add the blank line that closes the head, so the blank
    // line counts towards the size.
    const QByteArray end = "\r\n\r\n";
    // The filler takes what the fixed start (46 bytes) and end (4 bytes) leave: for 64 KiB that is
    // 65536 - 50 = 65486 bytes of 'f'.
    return start + QByteArray(size - start.size() - end.size(), 'f') + end;
}

QByteArray headWithLines(int lines)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n";
    for (int line = 2; line <= lines; ++line)
        head += "X-Line: " + QByteArray::number(line) + "\r\n";
    return head + "\r\n";
}

// The bytes as a body in the "deflate" coding, zlib's format.
QByteArray deflated(const QByteArray &bytes)
{
    // qCompress puts a four-byte length of the unpacked data before the zlib stream, and dropping
    // those bytes leaves the stream alone.
    return qCompress(bytes, 9).mid(4);
}

} // namespace

// The program's own reading of HTTP answers, on bytes alone: the head within its bounds, the body
// out of its framing, and a compressed body unpacked no further than there is room for.
class HttpAnswerTest : public QObject
{
    Q_OBJECT

private slots:
    void answersAreRead_data();
    void answersAreRead();
    void bodiesUnpackWithinTheirRoom_data();
    void bodiesUnpackWithinTheirRoom();
    void bombUnpacksOnlyAsFarAsThereIsRoom();
};

void HttpAnswerTest::answersAreRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("headRequest");
    // The server closes the connection after the bytes.
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Empty when the answer reads whole.
    QTest::addColumn<QString>("failure");

    // The reader's failure texts are compared exactly, so these strings must match its wording to
    // the letter.
    const QString tooLarge = "the server's headers are too large (more than 64 KiB)";
    const QString tooMany = "the server sent too many header lines (more than 100)";
    // Content-Length 5 takes "hello" and leaves the rest unread as body.
    QTest::newRow("length given, more after it")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello, and more") << false
        << false << 200 << QByteArray("hello") << "";
    // The extension after the chunk size is skipped, the 5- and 6-byte chunks join into "hello
    // world", and the trailer after the zero chunk stays out of the body.
    QTest::newRow("chunks, extensions and a trailer")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=x\r\nhello\r\n"
                      "6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
        << false << false << 200 << QByteArray("hello world") << "";
    // With neither a length nor chunks, the body runs to the close, and lines ended by a bare LF
    // are read too.
    QTest::newRow("until the connection closes")
        << QByteArray("HTTP/1.0 200 OK\nContent-Type: text/plain\n\nall of it") << false << true
        << 200 << QByteArray("all of it") << "";
    // The head promises 5 bytes, but after HEAD the reader must be done at the end of the head.
    QTest::newRow("HEAD has no body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n")
                                      << true << false << 200 << QByteArray() << "";
    QTest::newRow("not modified has no body")
        << QByteArray("HTTP/1.1 304 Not Modified\r\nETag: \"x\"\r\n\r\n") << false << false << 304
        << QByteArray() << "";
    // The 100 and 103 answers are passed over, so the status and body are those of the final 404.
    QTest::newRow("informational answers first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                      "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno")
        << false << false << 404 << QByteArray("no") << "";
    // A repeated length with equal values reads as that one length.
    QTest::newRow("the same length twice")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok") << false << false << 200
        << QByteArray("ok") << "";
    // A line that starts with a space continues the header above it and is no header of its own.
    QTest::newRow("a folded header line")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Long: one\r\n two\r\nContent-Length: 0\r\n\r\n")
        << false << false << 200 << QByteArray() << "";
    // The limit is inclusive: exactly 65536 bytes, blank line included, reads whole, while one
    // byte more fails.
    QTest::newRow("head of 64 KiB")
        << headOfSize(64 * 1024) << false << false << 200 << QByteArray() << "";
    QTest::newRow("head a byte larger")
        << headOfSize(64 * 1024 + 1) << false << false << 0 << QByteArray() << tooLarge;
    // A line that never ends fails as too large once it passes the limit; the reader does not wait
    // for its end.
    QTest::newRow("one endless header line")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Endless: ") + QByteArray(200 * 1024, 'x') << false
        << false << 0 << QByteArray() << tooLarge;
    QTest::newRow("100 header lines")
        << headWithLines(100) << false << false << 200 << QByteArray() << "";
    QTest::newRow("101 header lines")
        << headWithLines(101) << false << false << 0 << QByteArray() << tooMany;
    // Trailer lines count against the same limit of 100 lines as the head's lines.
    QTest::newRow("a trailer of endless lines")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n") +
               QByteArray("X-More: 1\r\n").repeated(200)
        << false << false << 0 << QByteArray() << tooMany;
    QTest::newRow("endless informational answers")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(20) << false << false << 0
        << QByteArray() << "the server's answer is malformed (too many informational answers)";
    QTest::newRow("not HTTP") << QByteArray("<html>Hello</html>\r\n") << false << false << 0
                              << QByteArray() << "the server's answer is not HTTP";
    QTest::newRow("a header line that is no header")
        << QByteArray("HTTP/1.1 200 OK\r\nno colon here\r\n\r\n") << false << false << 0
        << QByteArray() << "the server's answer is malformed (a header line is not a header)";
    // Two lengths that disagree fail with the same text as a length that does not parse.
    QTest::newRow("two lengths")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc")
        << false << false << 0 << QByteArray()
        << "the server's answer is malformed (its length is not a number)";
    QTest::newRow("chunk size not a number")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
        << false << 0 << QByteArray()
        << "the server's answer is malformed (a chunk's size is not a number)";
    // 4096 digits with no line end make the size line too long before any chunk is read.
    QTest::newRow("chunk size line without end")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") +
               QByteArray(4096, '0')
        << false << false << 0 << QByteArray()
        << "the server's answer is malformed (a chunk's size line is too long)";
    // The chunk says 2 bytes, but "c" stands where the CRLF after the data must be.
    QTest::newRow("chunk longer than it says")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n") << false
        << false << 0 << QByteArray()
        << "the server's answer is malformed (a chunk is longer than it says)";
    // Only 3 of the 10 promised bytes arrive before the close, so close() fails.
    QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")
                               << false << true << 0 << QByteArray()
                               << "the server closed the connection";
    QTest::newRow("closed before the head")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-") << false << true << 0 << QByteArray()
        << "the server closed the connection";
}

void HttpAnswerTest::answersAreRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, headRequest);
    QFETCH(bool, closed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    // Whole, a byte at a time, and in pieces that split lines anywhere.
    for (const qsizetype piece : {bytes.size(), qsizetype(1), qsizetype(7)}) {
        // A fresh reader for each split, so nothing read in one split carries over to the next.
        HttpAnswerReader reader(headRequest);
        QByteArray read;
        bool ok = true;
        // Feeding stops at the first false, and the reader's failure text must then explain why.
        for (qsizetype at = 0; ok && at < bytes.size(); at += piece)
            ok = reader.read(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)),
                             read);
        // Only an answer that is read until the close is completed by close(); for one that was
        // cut short, close() gives the failure.
        if (ok && closed)
            ok = reader.close();
        QCOMPARE(reader.failure(), failure);
        // The return value, isDone() and the failure text must agree: an empty failure means true
        // and done.
        QCOMPARE(ok, failure.isEmpty());
        QCOMPARE(reader.isDone(), failure.isEmpty());
        // After a failure, neither the status nor the body has a value to check.
        if (!failure.isEmpty())
            continue;
        QCOMPARE(reader.head().status, status);
        QCOMPARE(read, body);
    }
}

void HttpAnswerTest::bodiesUnpackWithinTheirRoom_data()
{
    QTest::addColumn<QByteArray>("coding");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("unpacked");
    // Empty when the body unpacks.
    QTest::addColumn<QString>("error");

    // 33 bytes repeated 1000 times, 33000 bytes that compress well.
    const QByteArray text = QByteArray("Some words, and some more words. ").repeated(1000);
    QTest::newRow("no coding") << QByteArray() << text << text << "";
    // A coding the decoder does not know passes the body through unchanged.
    QTest::newRow("a coding this program does not know") << QByteArray("br") << text << text << "";
    QTest::newRow("deflate") << QByteArray("deflate") << deflated(text) << text << "";
    // Cutting 40 bytes off the end cuts into the stream itself, so finish() reports the early end.
    QTest::newRow("deflate, cut short") << QByteArray("deflate") << deflated(text).chopped(40)
                                        << QByteArray() << "the compressed data ends too soon";
    // Plain bytes under a gzip label fail at the first check of the compressed header.
    QTest::newRow("not compressed though it says so")
        << QByteArray("gzip") << QByteArray("plain words") << QByteArray()
        << "incorrect header check";
}

void HttpAnswerTest::bodiesUnpackWithinTheirRoom()
{
    QFETCH(QByteArray, coding);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, unpacked);
    QFETCH(QString, error);
    BodyDecoder decoder(coding);
    // Added in pieces, unpacked with little room each time.
    QByteArray out;
    bool ok = true;
    // The body goes in 100-byte pieces, so the compressed stream is split at arbitrary points.
    for (qsizetype at = 0; ok && at < body.size(); at += 100) {
        decoder.add(body.mid(at, 100));
        while (ok && decoder.hasPending()) {
            const qsizetype before = out.size();
            // Each call may give at most 333 bytes, which is less than 100 compressed bytes of
            // this text can unpack to, so several calls are needed per piece.
            ok = decoder.unpack(333, out);
            QVERIFY(out.size() - before <= 333);
            // No new output while input is still pending means the decoder needs more input, and
            // without this break the loop would never end.
            if (out.size() == before)
                break;
        }
    }
    // finish() runs after all input and is what reports a stream that ends too soon.
    ok = ok && decoder.finish();
    QCOMPARE(decoder.error(), error);
    QCOMPARE(ok, error.isEmpty());
    // The output is compared only on success, since after an error its content is undefined for
    // the test.
    if (ok)
        QCOMPARE(out, unpacked);
}

void HttpAnswerTest::bombUnpacksOnlyAsFarAsThereIsRoom()
{
    // 64 KiB that unpack to 64 MiB: the reader takes a mebibyte and gives up.
    const QByteArray bomb = deflated(QByteArray(64 * 1024 * 1024, '\0'));
    // 64 MiB of zero bytes compress to less than 128 KiB, so a small body can promise a huge
    // output.
    QVERIFY(bomb.size() < 128 * 1024);
    BodyDecoder decoder("deflate");
    decoder.add(bomb);
    QByteArray out;
    // With a mebibyte of room the call succeeds and gives exactly that, no more.
    QVERIFY(decoder.unpack(1024 * 1024, out));
    QCOMPARE(out.size(), 1024 * 1024);
    // The rest of the bomb stays pending rather than being unpacked into memory.
    QVERIFY(decoder.hasPending());
    // A later call goes on where the last stopped and again gives exactly the room asked for.
    QVERIFY(decoder.unpack(10, out));
    QCOMPARE(out.size(), 1024 * 1024 + 10);
}

QTEST_GUILESS_MAIN(HttpAnswerTest)
#include "tst_http_answer.moc"
