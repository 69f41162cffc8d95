#pragma once

#include <QByteArrayList>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

class BodyDecoder;
class HttpAnswerReader;
class QAbstractNetworkCache;
class QTcpSocket;

// An HTTP or HTTPS GET or HEAD that the program exchanges with the server itself, on a socket of
// its own, so that no answer can hold more memory than its bounds: the head at most 64 KiB and
// 100 header lines (see HttpAnswerReader), the body no more than the reader's buffer ahead of
// what has been read, a compressed body unpacked only as far as there is room for it. Past a bound
// the reply fails at once and lets go of the connection and of everything it held.
//
// Qt's own network reads a header line a byte at a time into memory without end, and stalls a
// compressed body when the reply's buffer is bounded; this reply does neither. Toward its reader
// it behaves as Qt's replies do: the same attributes, errors and signals, redirects followed as
// the request's policy says, and the disk cache used as the request's cache attributes say.
// Every request has a connection of its own, closed after the answer.
class BoundedReply : public QNetworkReply
{
    Q_OBJECT
public:
    BoundedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                 QAbstractNetworkCache *cache, QNetworkRequest::RedirectPolicy defaultPolicy,
                 QObject *parent);
    ~BoundedReply() override;

    void abort() override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Asks for the address, from the cache or the server as the request says.
    void start(const QUrl &url);
    void connectTo(const QUrl &url);
    void sendRequest();
    // Moves the answer along as far as there is room for it.
    void pump();
    void schedulePump();
    // The head of the server's answer has come; false when the answer goes no further on this
    // connection (a redirect, a copy confirmed, a failure).
    bool takeHead();
    bool redirect(const QByteArray &location);
    void answerFromCache(const QNetworkCacheMetaData &copy);
    void deliver(const QByteArray &bytes);
    void connectionClosed();
    void socketFailed();
    void complete();
    void fail(NetworkError error, const QString &why);
    // Closes the connection, or the cache's copy, the answer is read from.
    void letGoOfSource();
    void discardCacheCopy();
    qint64 room() const;

    QNetworkAccessManager::Operation m_operation;
    QPointer<QAbstractNetworkCache> m_cache;
    QNetworkRequest::RedirectPolicy m_policy;
    int m_redirectsLeft;
    QNetworkRequest::CacheLoadControl m_loadControl;

    QUrl m_url;
    QTcpSocket *m_socket = nullptr;
    bool m_connectionClosed = false;
    std::unique_ptr<HttpAnswerReader> m_reader;
    std::unique_ptr<BodyDecoder> m_decoder;
    // The copy the server is asked about, kept for its answer "304 Not Modified".
    QNetworkCacheMetaData m_askedAbout;
    // The cache's copy being read, or the cache's new copy being written.
    QIODevice *m_cacheSource = nullptr;
    QIODevice *m_cacheSink = nullptr;

    // The unpacked body not yet read, in the pieces it came in.
    QByteArrayList m_buffer;
    qsizetype m_bufferStart = 0;
    qint64 m_buffered = 0;
    qint64 m_readBufferSize = 0;
    qint64 m_received = 0;
    bool m_pumpScheduled = false;
};
