#include "support/http_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {

// A request whose headers pass this size without a blank line ends the connection.
constexpr qsizetype MaximumRequestSize = 64 * 1024;
constexpr qsizetype EndlessChunkSize = 64 * 1024;
// Endless answers keep at most about four chunks (256 KiB) queued, refilling only as the client
// reads, so the server's memory stays bounded.
constexpr qint64 EndlessBacklog = 4 * EndlessChunkSize;

// Content-Length is written only when a length is given; endless answers leave it out so that the
// client reads until the connection closes. Every answer ends with Connection: close.
QByteArray headerBlock(const HttpServer::Answer &answer, std::optional<qint64> length)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    if (length)
        head += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

// The value of a header of the request, whose lines follow its request line.
QByteArray headerValue(const QByteArray &request, const QByteArray &name)
{
    // Lines split on '\n' keep their '\r', which trimming removes; the request line never matches
    // a header name. The first matching line wins, and an absent header gives an empty value.
    for (const QByteArray &line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray httpDate(const QDateTime &time)
{
    // The C locale keeps English day and month names whatever the system's locale is.
    return QLocale::c()
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// Makes the kernel answer the next close with a reset instead of an orderly end.
void resetOnClose(QTcpSocket *socket)
{
#ifdef Q_OS_UNIX
    // SO_LINGER switched on with a zero timeout makes the close drop unsent data and send a reset;
    // elsewhere only the abort happens.
    const linger immediately{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately,
                 sizeof immediately);
#endif
    socket->abort();
}

} // namespace

HttpServer::Answer HttpServer::Answer::content(const QByteArray &body,
                                               const QByteArray &contentType)
{
    Answer answer;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

HttpServer::Answer HttpServer::Answer::error(int status, const QByteArray &reason)
{
    Answer answer;
    answer.status = status;
    answer.reason = reason;
    answer.contentType = "text/html";
    answer.body =
        "<html><body><h1>" + QByteArray::number(status) + ' ' + reason + "</h1></body></html>\n";
    return answer;
}

HttpServer::Answer HttpServer::Answer::redirect(const QByteArray &location, int status)
{
    // The reason stays "Found" whatever status is asked for, so redirect(x, 301) gives "301
    // Found".
    Answer answer = error(status, "Found");
    answer.headers.append({"Location", location});
    return answer;
}

HttpServer::Answer HttpServer::Answer::slow(const QByteArray &body,
                                            std::chrono::milliseconds interval, qsizetype chunkSize)
{
    Answer answer;
    answer.body = body;
    answer.delivery = Delivery::Slow;
    answer.chunkInterval = interval;
    // At least one byte per tick, so that a slow answer always ends.
    answer.chunkSize = qMax<qsizetype>(1, chunkSize);
    return answer;
}

HttpServer::Answer HttpServer::Answer::delayed(const QByteArray &body,
                                               std::chrono::milliseconds delay)
{
    Answer answer;
    answer.body = body;
    answer.delivery = Delivery::Delayed;
    answer.delay = delay;
    return answer;
}

HttpServer::Answer HttpServer::Answer::stalled(const QByteArray &firstBytes)
{
    Answer answer;
    answer.body = firstBytes;
    answer.delivery = Delivery::Stall;
    return answer;
}

HttpServer::Answer HttpServer::Answer::endless()
{
    Answer answer;
    answer.delivery = Delivery::Endless;
    return answer;
}

HttpServer::Answer HttpServer::Answer::endlessHeaderLine()
{
    Answer answer;
    answer.delivery = Delivery::EndlessHeaderLine;
    return answer;
}

HttpServer::Answer HttpServer::Answer::endlessHeaderLines()
{
    Answer answer;
    answer.delivery = Delivery::EndlessHeaderLines;
    return answer;
}

HttpServer::Answer HttpServer::Answer::reset()
{
    Answer answer;
    answer.delivery = Delivery::Reset;
    return answer;
}

HttpServer::Answer HttpServer::Answer::silent()
{
    Answer answer;
    answer.delivery = Delivery::Silent;
    return answer;
}

HttpServer::HttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QString HttpServer::errorString() const
{
    return m_server->errorString();
}

QString HttpServer::url(const QString &path) const
{
    // The path is appended as given, so it should start with "/".
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpServer::setRoot(const QString &directory)
{
    // Made absolute now, so files found later do not depend on the current directory.
    m_root = QDir(directory).absolutePath();
}

void HttpServer::setAnswer(const QString &target, const Answer &answer)
{
    // Replaces any earlier answer for the same target, which must match the request's target
    // exactly, query string included.
    m_answers.insert(target, answer);
}

void HttpServer::removeAnswer(const QString &target)
{
    m_answers.remove(target);
}

QByteArray HttpServer::contentTypeOf(const QString &fileName)
{
    // The suffix is lowercased, so "PIC.PNG" is image/png; unknown suffixes get
    // application/octet-stream.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("qvif") || suffix == QLatin1String("txt"))
        return "text/plain";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("bmp"))
        return "image/bmp";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("webp"))
        return "image/webp";
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return "image/tiff";
    if (suffix == QLatin1String("svg"))
        return "image/svg+xml";
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html";
    return "application/octet-stream";
}

void HttpServer::accept()
{
    // Drains every pending connection, as one signal may stand for several.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_openConnections;
        // Counts sockets not yet deleted; deleteLater after a disconnect brings the count down.
        connect(socket, &QObject::destroyed, this, [this] { --m_openConnections; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void HttpServer::readRequest(QTcpSocket *socket)
{
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // A partial request is kept in a property of the socket between readyRead signals.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        if (request.size() > MaximumRequestSize)
            socket->abort();
        else
            socket->setProperty("request", request);
        return;
    }
    // Marked before answering, so that bytes arriving later on this connection are discarded.
    socket->setProperty("answered", true);
    socket->setProperty("request", QVariant());

    // The request line must split into exactly method, target and version; a target holding a
    // space gets 400.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3) {
        send(socket, Answer::error(400, "Bad Request"), false);
        return;
    }
    const QByteArray method = requestLine.at(0);
    const QString target = QString::fromLatin1(requestLine.at(1));
    // Every well-formed request is recorded, scripted or not.
    m_requests.append(target);
    if (m_logging)
        QTextStream(stdout) << method << ' ' << target << Qt::endl;
    send(socket, answerFor(method, target, headerValue(request, "If-None-Match")),
         method == "HEAD");
    // Told from the event loop, not from inside the socket's signal: a listener may run whole
    // transfers of its own meanwhile, and this socket may be gone when it returns.
    QMetaObject::invokeMethod(
        this, [this, target] { emit requestReceived(target); }, Qt::QueuedConnection);
}

HttpServer::Answer HttpServer::answerFor(const QByteArray &method, const QString &target,
                                         const QByteArray &ifNoneMatch)
{
    // Scripted answers come before the method check, so a script can answer POST or PUT.
    if (const auto scripted = m_answers.constFind(target); scripted != m_answers.constEnd())
        return *scripted;
    if (method != "GET" && method != "HEAD")
        return Answer::error(405, "Method Not Allowed");
    if (m_root.isEmpty())
        return Answer::error(404, "Not Found");

    // A cleaned absolute path cannot climb above "/", so the file stays inside the root.
    const QString path =
        QUrl::fromPercentEncoding(target.section(QLatin1Char('?'), 0, 0).toLatin1());
    const QString inside = QDir::cleanPath(QLatin1Char('/') + path);
    const QFileInfo file(m_root + inside);
    if (!file.isFile())
        return Answer::error(404, "Not Found");
    QFile content(file.filePath());
    // A file that exists but cannot be read answers 403.
    if (!content.open(QIODevice::ReadOnly))
        return Answer::error(403, "Forbidden");
    Answer answer = Answer::content(content.readAll(), contentTypeOf(file.fileName()));
    if (!m_validators)
        return answer;
    // The tag is the quoted SHA-1 of the content, so it changes only when the bytes do.
    const QByteArray tag =
        '"' + QCryptographicHash::hash(answer.body, QCryptographicHash::Sha1).toHex() + '"';
    // If-None-Match may list several tags separated by commas; each is trimmed and compared
    // exactly, so "*" or a weak W/ tag never matches.
    const QList<QByteArray> named = ifNoneMatch.split(',');
    if (std::any_of(named.begin(), named.end(),
                    [&tag](const QByteArray &name) { return name.trimmed() == tag; })) {
        ++m_notModified;
        answer.status = 304;
        answer.reason = "Not Modified";
        // With the body cleared, the Content-Length written is 0.
        answer.body.clear();
    }
    answer.headers.append({"ETag", tag});
    answer.headers.append({"Last-Modified", httpDate(file.lastModified())});
    return answer;
}

void HttpServer::send(QTcpSocket *socket, const Answer &answer, bool headOnly)
{
    using Delivery = Answer::Delivery;
    switch (answer.delivery) {
    case Delivery::Reset:
        resetOnClose(socket);
        return;
    case Delivery::Silent:
        return;
    case Delivery::Whole:
        // A declared length, when set, replaces the body's real size in the header.
        socket->write(headerBlock(answer, answer.declaredLength.value_or(answer.body.size())));
        if (!headOnly)
            socket->write(answer.body);
        socket->disconnectFromHost();
        return;
    case Delivery::Delayed: {
        // Each connection waits on its own, so that answers to requests sent together overlap.
        Answer whole = answer;
        whole.delivery = Delivery::Whole;
        // The timer belongs to the socket, so it does not fire once the socket is gone; the copy
        // delivers whole when it does.
        QTimer::singleShot(answer.delay, socket,
                           [this, socket, whole, headOnly] { send(socket, whole, headOnly); });
        return;
    }
    case Delivery::Stall:
        // Twice the length that is sent, so the client keeps waiting for the rest.
        socket->write(
            headerBlock(answer, answer.declaredLength.value_or(2 * answer.body.size() + 1)));
        socket->write(answer.body);
        return;
    case Delivery::Endless:
    case Delivery::EndlessHeaderLine:
    case Delivery::EndlessHeaderLines: {
        QByteArray chunk(EndlessChunkSize, 'x');
        if (answer.delivery == Delivery::Endless) {
            socket->write(headerBlock(answer, std::nullopt));
        } else if (answer.delivery == Delivery::EndlessHeaderLine) {
            socket->write("HTTP/1.1 200 OK\r\nX-Endless: ");
        } else {
            socket->write("HTTP/1.1 200 OK\r\n");
            chunk = QByteArray("X-Again: and again\r\n").repeated(EndlessChunkSize / 20);
        }
        // Writes until the backlog is full or the socket is no longer connected; bytesWritten
        // calls it again as the client takes data.
        auto more = [socket, chunk] {
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < EndlessBacklog)
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        return;
    }
    case Delivery::Slow: {
        // The full length is declared at once, before any chunk.
        socket->write(headerBlock(answer, answer.body.size()));
        auto *timer = new QTimer(socket);
        timer->setInterval(answer.chunkInterval);
        // Shared so that every timeout sees the same offset; a 10-byte body in 4-byte chunks goes
        // out as 4, 4 and 2 bytes, and the third tick (offset 12) closes.
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, answer] {
            socket->write(answer.body.mid(*sent, answer.chunkSize));
            *sent += answer.chunkSize;
            if (*sent >= answer.body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        // HEAD or an empty body closes right after the headers, without starting the timer.
        if (headOnly || answer.body.isEmpty())
            socket->disconnectFromHost();
        else
            timer->start();
        return;
    }
    }
}
