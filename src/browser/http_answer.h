#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The status line and headers of an HTTP answer.
struct HttpHead
{
    int status = 0;
    QByteArray reason;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The values of every header of the name (in any letter case), joined by ", "; nothing when
    // there is none.
    std::optional<QByteArray> value(QByteArrayView name) const;
};

// Reads the answer to one HTTP/1.1 request as its bytes arrive, never holding more of it than its
// bounds allow: the head (status line, headers, and the trailer of a chunked body) at most
// MaximumHeadBytes and MaximumHeaderLines in all, a chunk's size line at most MaximumChunkLine.
// Past a bound the reading fails at once and lets go of what it held. The body comes out as the
// server sent it, still compressed, no longer in chunks. Needs no connection: it is given bytes.
class HttpAnswerReader
{
public:
    static constexpr qsizetype MaximumHeadBytes = 64 * 1024;
    static constexpr int MaximumHeaderLines = 100;
    static constexpr qsizetype MaximumChunkLine = 1024;
    // Informational answers (100 Continue and the like) before the answer itself.
    static constexpr int MaximumInterimAnswers = 10;

    // The answer to a HEAD request has no body, whatever its headers say.
    explicit HttpAnswerReader(bool headRequest = false) : m_headRequest(headRequest) {}

    // Reads the bytes that arrived, adding what they hold of the body to `body`. False once the
    // answer is found broken or past a bound; failure() says why.
    bool read(QByteArrayView bytes, QByteArray &body);
    // The server closed the connection: the answer ends here. False when that cut it short.
    bool close();

    bool hasHead() const { return m_state > State::Head; }
    const HttpHead &head() const { return m_head; }
    // The whole answer has been read.
    bool isDone() const { return m_state == State::Done; }
    bool hasFailed() const { return m_state == State::Failed; }
    // Why the answer could not be read, in words for the user.
    QString failure() const { return m_failure; }
    // The answer ended before it was whole (a closed connection), rather than being malformed.
    bool endedEarly() const { return m_endedEarly; }

private:
    enum class State
    {
        Head,
        ChunkSize,
        ChunkData,
        ChunkDataEnd,
        Trailer,
        Body, // of a length given, or until the connection closes
        Done,
        Failed,
    };

    bool fail(const QString &why);
    // Takes a line of the head (or trailer) without its line end.
    bool takeHeadLine(QByteArrayView line);
    bool startBody();
    // Adds a byte to the line being gathered; false past the bound given.
    bool gather(char byte, qsizetype bound);

    bool m_headRequest;
    State m_state = State::Head;
    HttpHead m_head;
    bool m_statusLineRead = false;
    int m_interimAnswers = 0;
    QByteArray m_line;
    qsizetype m_headBytes = 0;
    int m_headerLines = 0;
    // Bytes of the body (or of the chunk) still to come; -1 until the connection closes.
    qint64 m_remaining = -1;
    QString m_failure;
    bool m_endedEarly = false;
};
