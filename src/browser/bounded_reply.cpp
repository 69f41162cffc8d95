/*
 * Carries out a GET or HEAD, over a socket of its own or from the cache, so that every stage stays
 * within the room the read buffer leaves. The constructor queues start, which serves the cache's
 * copy or calls connectTo, as the request's cache load control says; sendRequest writes the
 * request once the socket has connected or encrypted. pump then moves the answer along stage by
 * stage: socket bytes into the HttpAnswerReader, the body into the BodyDecoder, unpacked pieces
 * through deliver into m_buffer, which readData drains. takeHead handles each reader's head once,
 * by redirecting, confirming a cached copy on 304 or setting attributes. complete and fail each
 * end the reply once and let go of the socket and cache devices.
 */
#include "browser/bounded_reply.h"

#include "browser/body_decoder.h"
#include "browser/http_answer.h"
#include "browser/http_cache_rules.h"
#include "browser/http_request.h"
#include "browser/network_errors.h"

#include <QAbstractNetworkCache>
#include <QTcpSocket>

#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace {

// How much the socket holds ahead of the reply, and how much the reply takes from it at a time.
constexpr qint64 SocketBufferSize = 64 * 1024;
constexpr qint64 ReadPiece = 16 * 1024;

// A redirect to a target with any other scheme makes the reply fail.
bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// The redirect policy and cache load control come from the request's attributes, falling back to
// defaultPolicy and PreferNetwork; the redirects left start at the request's maximum.
BoundedReply::BoundedReply(QNetworkAccessManager::Operation operation,
                           const QNetworkRequest &request, QAbstractNetworkCache *cache,
                           QNetworkRequest::RedirectPolicy defaultPolicy, QObject *parent)
    : QNetworkReply(parent), m_operation(operation), m_cache(cache),
      m_policy(QNetworkRequest::RedirectPolicy(
          request.attribute(QNetworkRequest::RedirectPolicyAttribute, int(defaultPolicy)).toInt())),
      m_redirectsLeft(request.maximumRedirectsAllowed()),
      m_loadControl(QNetworkRequest::CacheLoadControl(
          request
              .attribute(QNetworkRequest::CacheLoadControlAttribute,
                         int(QNetworkRequest::PreferNetwork))
              .toInt()))
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    // Opened unbuffered, so QIODevice keeps no copy of its own: every read goes through readData
    // and m_buffer, which room() bounds.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Started from the event loop, once the asker has connected to the reply's signals.
    QMetaObject::invokeMethod(
        this, [this] { start(url()); }, Qt::QueuedConnection);
}

// A reply destroyed before it finished drops the cache copy it was writing, so a partial body is
// not kept.
BoundedReply::~BoundedReply()
{
    letGoOfSource();
    if (!isFinished())
        discardCacheCopy();
}

void BoundedReply::start(const QUrl &url)
{
    // A reply aborted or failed before the queued start runs stays finished and starts nothing.
    if (isFinished())
        return;
    // Cleared on each start, so that after a redirect the earlier address's copy adds no
    // conditional headers to the next request.
    m_askedAbout = QNetworkCacheMetaData();
    // Only GET uses the cache; HEAD, and any reply without a cache, goes straight to the network.
    if (m_cache && m_operation == QNetworkAccessManager::GetOperation) {
        const QNetworkCacheMetaData copy = m_cache->metaData(url);
        switch (m_loadControl) {
        case QNetworkRequest::AlwaysCache:
            if (copy.isValid())
                answerFromCache(copy);
            else
                fail(ContentNotFoundError, tr("%1 is not in the cache").arg(url.toString()));
            return;
        case QNetworkRequest::PreferCache:
            if (copy.isValid()) {
                answerFromCache(copy);
                return;
            }
            break;
        case QNetworkRequest::PreferNetwork:
            // A fresh copy is used without asking. A stale one is kept, so that sendRequest asks
            // the server whether it changed and a 304 answer serves it.
            if (copy.isValid() && isFresh(copy)) {
                answerFromCache(copy);
                return;
            }
            m_askedAbout = copy;
            break;
        case QNetworkRequest::AlwaysNetwork:
            break;
        }
    }
    connectTo(url);
}

void BoundedReply::connectTo(const QUrl &url)
{
    m_url = url;
    m_connectionClosed = false;
    // Each connection gets a new reader and loses the old decoder, so a redirected request parses
    // its answer from the start.
    m_reader =
        std::make_unique<HttpAnswerReader>(m_operation == QNetworkAccessManager::HeadOperation);
    m_decoder.reset();
    const bool secure = url.scheme() == QLatin1String("https");
    const QString host = url.host(QUrl::FullyEncoded);
#if QT_CONFIG(ssl)
    if (secure) {
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        connect(socket, &QSslSocket::encrypted, this, &BoundedReply::sendRequest);
        // The socket's buffer caps how much it takes from the network ahead of pump, which stops
        // reading when room runs out.
        socket->setReadBufferSize(SocketBufferSize);
        // The port is 443 here, and 80 below, when the address names none.
        socket->connectToHostEncrypted(host, quint16(url.port(443)));
    }
#else
    if (secure) {
        fail(ProtocolUnknownError, tr("secure connections are not available"));
        return;
    }
#endif
    if (!secure) {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &BoundedReply::sendRequest);
        m_socket->setReadBufferSize(SocketBufferSize);
        m_socket->connectToHost(host, quint16(url.port(80)));
    }
    // These hold for either kind of socket; letGoOfSource cuts them before the socket goes.
    connect(m_socket, &QTcpSocket::readyRead, this, &BoundedReply::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, &BoundedReply::connectionClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &BoundedReply::socketFailed);
}

void BoundedReply::sendRequest()
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Only PreferNetwork with a stale copy sets m_askedAbout, so only then is the request
    // conditional.
    if (m_askedAbout.isValid())
        headers += conditionalHeaders(m_askedAbout);
    if (m_loadControl == QNetworkRequest::AlwaysNetwork)
        headers += {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
    m_socket->write(httpRequestText(m_operation == QNetworkAccessManager::HeadOperation, m_url,
                                    request(), headers));
}

// A read buffer size of zero means no bound. Otherwise the room is what the unread body leaves: a
// 64 KiB buffer holding 48 KiB leaves 16 KiB. Lowering the size below what is held makes it zero
// or negative, which callers treat as no room.
qint64 BoundedReply::room() const
{
    return m_readBufferSize > 0 ? m_readBufferSize - m_buffered
                                : std::numeric_limits<qint64>::max();
}

void BoundedReply::schedulePump()
{
    // One queued pump at a time: further readData calls or socket signals before it runs queue
    // nothing more.
    if (m_pumpScheduled || isFinished())
        return;
    m_pumpScheduled = true;
    QMetaObject::invokeMethod(this, &BoundedReply::pump, Qt::QueuedConnection);
}

void BoundedReply::pump()
{
    m_pumpScheduled = false;
    // A signal emitted inside the loop may delete the reply; the guard ends the loop then.
    const QPointer<BoundedReply> alive(this);
    while (alive && !isFinished()) {
        // A cache copy goes straight to the buffer in pieces no bigger than the room: with 10 KiB
        // of room, 10 KiB is read, not 16. An empty read means the copy is all delivered.
        if (m_cacheSource) {
            if (room() <= 0)
                return;
            const QByteArray piece = m_cacheSource->read(std::min(room(), ReadPiece));
            if (piece.isEmpty()) {
                complete();
                return;
            }
            deliver(piece);
            continue;
        }
        if (!m_reader)
            return;
        // Pending compressed data is unpacked before more is read from the socket, and only as far
        // as the room, so a small body that unpacks large never outgrows the buffer. An empty
        // result falls through to the checks below.
        if (m_decoder && m_decoder->hasPending()) {
            if (room() <= 0)
                return;
            QByteArray out;
            if (!m_decoder->unpack(room(), out)) {
                fail(UnknownContentError, tr("Decompression failed: %1").arg(m_decoder->error()));
                return;
            }
            if (!out.isEmpty()) {
                deliver(out);
                continue;
            }
        }
        // The reader is done once the body is whole; the decoder must then accept its stream's end
        // before the reply completes.
        if (m_reader->isDone()) {
            if (m_decoder && !m_decoder->finish())
                fail(UnknownContentError, tr("Decompression failed: %1").arg(m_decoder->error()));
            else
                complete();
            return;
        }
        // With nothing left to read, a closed connection is handed to the reader. If it cannot end
        // the answer there, the reply fails; otherwise the loop runs again and meets the checks
        // above. An open connection waits for readyRead.
        if (!m_socket || m_socket->bytesAvailable() <= 0) {
            if (m_connectionClosed && !m_reader->close()) {
                fail(RemoteHostClosedError, m_reader->failure());
                return;
            }
            if (m_connectionClosed)
                continue;
            return;
        }
        // Before the head has come, bytes are read whatever the room, as they go to the reader's
        // bounded head and not to the buffer.
        if (m_reader->hasHead() && room() <= 0)
            return;
        // Body bytes of this read go to the decoder as input; it unpacks them only as room allows
        // on later turns.
        const QByteArray bytes = m_socket->read(ReadPiece);
        QByteArray body;
        const bool hadHead = m_reader->hasHead();
        // A failure caused by the stream ending early is reported as the host closing; any other
        // as a protocol failure.
        if (!m_reader->read(bytes, body)) {
            fail(m_reader->endedEarly() ? RemoteHostClosedError : ProtocolFailure,
                 m_reader->failure());
            return;
        }
        // takeHead runs once per reader, on the read that completes the head. When it returns
        // false, the reply has redirected or failed, and this connection's bytes are left unread.
        if (!hadHead && m_reader->hasHead() && !takeHead())
            return;
        if (m_decoder && !body.isEmpty())
            m_decoder->add(body);
    }
}

bool BoundedReply::takeHead()
{
    const HttpHead &head = m_reader->head();
    // Redirect codes other than 304 are followed unless the policy is manual; one without a
    // Location header is delivered like any other answer.
    if (head.status >= 300 && head.status < 400 && head.status != 304 &&
        m_policy != QNetworkRequest::ManualRedirectPolicy) {
        if (const std::optional<QByteArray> location = head.value("Location"))
            return redirect(*location);
    }
    // A 304 for the copy asked about renews its metadata in the cache and serves its body from
    // there, after the socket is let go. The result is true unless serving the copy failed; pump
    // then reads from the cache device.
    if (head.status == 304 && m_askedAbout.isValid() && m_cache) {
        const QNetworkCacheMetaData renewed = renewedMetaData(m_askedAbout, head);
        m_cache->updateMetaData(renewed);
        letGoOfSource();
        answerFromCache(m_cache->metaData(m_url));
        return !isFinished();
    }
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, head.status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(head.reason));
    setAttribute(QNetworkRequest::SourceIsFromCacheAttribute, false);
    for (const auto &[name, value] : head.headers)
        setRawHeader(name, head.value(name).value_or(value));
    // With a following policy, a 3xx that has a Location redirected above, so this is reached with
    // a target only under the manual policy. The target is given as the server sent it,
    // unresolved.
    if (head.status >= 300 && head.status < 400 && head.value("Location"))
        setAttribute(QNetworkRequest::RedirectionTargetAttribute,
                     QUrl(QString::fromUtf8(*head.value("Location")), QUrl::TolerantMode));
    // A 4xx or 5xx sets the error, but the body is still read through; complete emits
    // errorOccurred at the end.
    if (head.status >= 400)
        setError(errorOfStatus(head.status),
                 tr("Error transferring %1 - server replied: %2")
                     .arg(m_url.toString(), QString::fromLatin1(head.reason)));
    m_decoder =
        std::make_unique<BodyDecoder>(head.value("Content-Encoding").value_or(QByteArray()));
    // A storable GET answer opens a new cache copy, which deliver writes to and complete inserts.
    if (m_cache && m_operation == QNetworkAccessManager::GetOperation &&
        mayStore(head, request())) {
        m_cacheSink = m_cache->prepare(metaDataToStore(m_url, head));
    }
    const QPointer<BoundedReply> alive(this);
    // The asker may abort or delete the reply from metaDataChanged; the result tells pump whether
    // to go on.
    emit metaDataChanged();
    return alive && !isFinished();
}

bool BoundedReply::redirect(const QByteArray &location)
{
    const HttpHead &head = m_reader->head();
    const QUrl target = m_url.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
    // Status and reason are set even when the redirect then fails, so the asker sees the answer
    // that caused it.
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, head.status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(head.reason));
    // The count is checked before it is spent: with a maximum of 2, the third redirect fails here.
    if (m_redirectsLeft <= 0) {
        fail(TooManyRedirectsError, tr("Too many redirects"));
        return false;
    }
    if (!target.isValid() || !isWebScheme(target.scheme())) {
        fail(ProtocolUnknownError, tr("Protocol \"%1\" is unknown").arg(target.scheme()));
        return false;
    }
    const bool lessSafe =
        m_url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http");
    const bool otherOrigin = target.scheme() != m_url.scheme() || target.host() != m_url.host() ||
                             target.port() != m_url.port();
    if ((m_policy == QNetworkRequest::NoLessSafeRedirectPolicy && lessSafe) ||
        (m_policy == QNetworkRequest::SameOriginRedirectPolicy && otherOrigin)) {
        fail(InsecureRedirectError, tr("Insecure redirect"));
        return false;
    }
    --m_redirectsLeft;
    // The old connection goes before the signal, so its bytes can no longer arrive. start then
    // connects anew or serves the target from the cache; the result is false in every case, so
    // pump stops reading the old answer.
    letGoOfSource();
    setUrl(target);
    const QPointer<BoundedReply> alive(this);
    emit redirected(target);
    if (alive && !isFinished())
        start(target);
    return false;
}

void BoundedReply::answerFromCache(const QNetworkCacheMetaData &copy)
{
    // The body comes from the cache as a device the reply then owns; a missing device fails the
    // reply even though the metadata was valid.
    QIODevice *source = m_cache ? m_cache->data(copy.url()) : nullptr;
    if (!source) {
        fail(ContentNotFoundError, tr("%1 is not in the cache").arg(copy.url().toString()));
        return;
    }
    source->setParent(this);
    m_cacheSource = source;
    // The reader and decoder go, so pump reads only from the cache device; the body deliver stored
    // there was already unpacked.
    m_reader.reset();
    m_decoder.reset();
    const QNetworkCacheMetaData::AttributesMap attributes = copy.attributes();
    // A copy without a stored status counts as 200.
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute,
                 attributes.value(QNetworkRequest::HttpStatusCodeAttribute, 200));
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute,
                 attributes.value(QNetworkRequest::HttpReasonPhraseAttribute));
    setAttribute(QNetworkRequest::SourceIsFromCacheAttribute, true);
    for (const auto &[name, value] : copy.rawHeaders())
        setRawHeader(name, value);
    // Replaces any stored Content-Length with the device's size.
    setRawHeader("Content-Length", QByteArray::number(source->size()));
    const QPointer<BoundedReply> alive(this);
    emit metaDataChanged();
    if (alive)
        schedulePump();
}

// Each piece is kept whole in m_buffer and counted both as unread and as received. A cache write
// that takes fewer bytes than given drops the copy being written, but the reply goes on; the
// progress total is -1, since the unpacked size is not known ahead.
void BoundedReply::deliver(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    m_buffered += bytes.size();
    m_received += bytes.size();
    if (m_cacheSink && m_cacheSink->write(bytes) != bytes.size())
        discardCacheCopy();
    const QPointer<BoundedReply> alive(this);
    emit downloadProgress(m_received, -1);
    if (alive && !isFinished())
        emit readyRead();
}

qint64 BoundedReply::bytesAvailable() const
{
    return m_buffered + QNetworkReply::bytesAvailable();
}

qint64 BoundedReply::readData(char *data, qint64 maxSize)
{
    // With nothing held, -1 marks the end once finished, and 0 means more may come.
    if (m_buffered == 0)
        return isFinished() ? -1 : 0;
    qint64 copied = 0;
    while (copied < maxSize && !m_buffer.isEmpty()) {
        const QByteArray &first = m_buffer.constFirst();
        // m_bufferStart is the offset into the first piece: reading 5 bytes from pieces of 3 and 4
        // takes the first whole and 2 of the second, leaving m_bufferStart at 2.
        const qint64 taken = std::min<qint64>(maxSize - copied, first.size() - m_bufferStart);
        memcpy(data + copied, first.constData() + m_bufferStart, size_t(taken));
        copied += taken;
        m_bufferStart += taken;
        if (m_bufferStart == first.size()) {
            m_buffer.removeFirst();
            m_bufferStart = 0;
        }
    }
    m_buffered -= copied;
    // Room was made: the answer may move on.
    if (m_readBufferSize > 0)
        schedulePump();
    return copied;
}

// A new size may grow the room, or lift the bound at zero, so a pump is queued to move a stalled
// answer on.
void BoundedReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    m_readBufferSize = size;
    schedulePump();
}

void BoundedReply::connectionClosed()
{
    // The socket may still hold unread bytes, so closing only marks the fact and leaves pump to
    // decide where the answer ends.
    m_connectionClosed = true;
    schedulePump();
}

void BoundedReply::socketFailed()
{
    if (!m_socket)
        return;
    // Whatever befalls a connection whose answer has come whole does not concern the answer.
    if (m_reader && m_reader->isDone())
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // A closed connection may still hold the rest of the answer.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        connectionClosed();
        return;
    }
    fail(errorOfSocket(error), m_socket->errorString());
}

// Ends a reply read through: sources go, a copy being written is inserted into the cache, and
// errorOccurred comes before finished when the status set an error. The guard keeps finished from
// reaching a reply deleted in errorOccurred.
void BoundedReply::complete()
{
    if (isFinished())
        return;
    letGoOfSource();
    m_reader.reset();
    m_decoder.reset();
    if (m_cacheSink && m_cache)
        m_cache->insert(std::exchange(m_cacheSink, nullptr));
    setFinished(true);
    const QPointer<BoundedReply> alive(this);
    if (error() != NoError)
        emit errorOccurred(error());
    if (alive)
        emit finished();
}

void BoundedReply::fail(NetworkError error, const QString &why)
{
    if (isFinished())
        return;
    // Everything the answer held goes at once.
    letGoOfSource();
    discardCacheCopy();
    m_reader.reset();
    m_decoder.reset();
    // With nothing held and the reply finished, readData reports the end at once.
    m_buffer = QByteArrayList();
    m_bufferStart = 0;
    m_buffered = 0;
    setError(error, why);
    setFinished(true);
    const QPointer<BoundedReply> alive(this);
    emit errorOccurred(error);
    if (alive)
        emit finished();
}

// On a finished reply fail returns early, so only the QIODevice is closed.
void BoundedReply::abort()
{
    fail(OperationCanceledError, tr("Operation canceled"));
    QNetworkReply::close();
}

// Closing ends the transfer as abort does, with OperationCanceledError if it has not finished.
void BoundedReply::close()
{
    abort();
}

void BoundedReply::letGoOfSource()
{
    if (m_socket) {
        // Signals are cut first, so the socket's abort, which may emit disconnected, reaches no
        // slot of this reply.
        m_socket->disconnect(this);
        m_socket->abort();
        // deleteLater, as this may run inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (m_cacheSource) {
        // The cache device was made the reply's child in answerFromCache and is deleted at once.
        delete m_cacheSource;
        m_cacheSource = nullptr;
    }
}

void BoundedReply::discardCacheCopy()
{
    if (!m_cacheSink)
        return;
    // Cleared first, so complete can no longer insert the copy.
    m_cacheSink = nullptr;
    // Removing the address also drops the copy being written.
    if (m_cache)
        m_cache->remove(m_url);
}
