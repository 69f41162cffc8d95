#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Unpacks the body of an answer as the server compressed it (Content-Encoding gzip or deflate), a
// little at a time: never more at once than the room the reader has for it, so that a body that
// unpacks to gigabytes from a few megabytes is ended by the reader's size limit, as its bytes
// come, and costs no more than that limit. A body in no coding, or one this program does not
// know, passes as it came.
class BodyDecoder
{
public:
    // For the value of a Content-Encoding header.
    explicit BodyDecoder(const QByteArray &contentEncoding);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder &) = delete;
    BodyDecoder &operator=(const BodyDecoder &) = delete;

    // Takes bytes of the body as they came; they are held until unpacked.
    void add(const QByteArray &bytes);
    // Unpacks at most `room` bytes of what was added, appending them to `out`. False when the
    // body cannot be unpacked; error() says why.
    bool unpack(qsizetype room, QByteArray &out);
    // Bytes were added that are not unpacked yet.
    bool hasPending() const { return m_pendingStart < m_pending.size() || m_flushing; }
    // The body has come whole: false, with error() set, when its compressed stream is cut short.
    bool finish();
    QString error() const { return m_error; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_pending;
    qsizetype m_pendingStart = 0;
    // The compressed stream has ended: what follows it is not read.
    bool m_ended = false;
    // Unpacked output may still be held inside the stream though all input was read.
    bool m_flushing = false;
    QString m_error;
};
