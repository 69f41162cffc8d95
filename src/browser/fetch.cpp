/*
 * Downloads one address in the background and hands back a TransferResult, and also turns Qt's
 * network errors and HTTP statuses into short reasons a user can read. The constructor takes one
 * of three paths: an unusable address fails at once, a local file is read whole with
 * readLocalFile, and anything else becomes a request on the bounded network. During a request,
 * each signal from the reply restarts the idle timer, take() moves bytes into m_body, and refuse()
 * records the first reason to give up and aborts. replyFinished() turns the reply's state and
 * m_refusal, m_stopped and m_overLimit into the result. finish() then stores it, lets go of the
 * reply and emits finished(), once.
 */
#include "browser/fetch.h"

#include "browser/address.h"
#include "browser/bounded_network.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The server's words for an error status, made safe to show: printable, short, lower case.
QString httpFailure(int status, const QByteArray &phrase)
{
    // Known statuses get fixed, translatable words, and any other status falls back to the
    // server's own phrase after it is cleaned.
    QString words;
    switch (status) {
    case 400:
        words = Fetch::tr("bad request");
        break;
    case 401:
        words = Fetch::tr("not authorised");
        break;
    case 403:
        words = Fetch::tr("forbidden");
        break;
    case 404:
        words = Fetch::tr("not found");
        break;
    case 410:
        words = Fetch::tr("gone");
        break;
    case 500:
        words = Fetch::tr("server error");
        break;
    case 502:
        words = Fetch::tr("bad gateway");
        break;
    case 503:
        words = Fetch::tr("service unavailable");
        break;
    default: {
        QString text = QString::fromLatin1(phrase);
        text.removeIf([](QChar c) { return !c.isPrint(); });
        words = text.simplified().left(60).toLower();
        // A phrase that empties after cleaning falls back to fixed words. For example, 301 with no
        // phrase gives "unexpected answer (301)", and 429 gives "refused by the server (429)".
        if (words.isEmpty())
            words = status >= 300 && status < 400 ? Fetch::tr("unexpected answer")
                                                  : Fetch::tr("refused by the server");
    }
    }
    return QStringLiteral("%1 (%2)").arg(words).arg(status);
}

QString networkFailure(const QNetworkReply &reply)
{
    // The status is read before the switch because a refused redirect is told apart by a 3xx
    // status. It is 0 when no answer came.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return Fetch::tr("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return Fetch::tr("the server closed the connection");
    case QNetworkReply::HostNotFoundError:
        return Fetch::tr("host not found");
    case QNetworkReply::TimeoutError:
        return Fetch::tr("timed out");
    case QNetworkReply::OperationCanceledError:
        return Fetch::tr("stopped");
    case QNetworkReply::SslHandshakeFailedError:
        return Fetch::tr("secure connection failed");
    case QNetworkReply::TooManyRedirectsError:
        return Fetch::tr("too many redirects");
    case QNetworkReply::InsecureRedirectError:
        return Fetch::tr("redirect to an insecure address refused");
    case QNetworkReply::ProtocolFailure:
        // The answer broke the rules or the bounds of HTTP: the network says how, in words.
        return reply.errorString();
    case QNetworkReply::ProtocolUnknownError:
        // A redirect to anything but http or https ends the transfer this way.
        if (status >= 300 && status < 400)
            return Fetch::tr("redirect to a non-web address refused");
        return Fetch::tr("unsupported address");
    default:
        break;
    }
    // Qt names the failure but often gives no reason for it.
    if (reply.errorString().startsWith(QLatin1String("Decompression failed"))) {
        // The detail is whatever follows the first colon of the error string. An error string with
        // nothing after the colon gets the fixed wording.
        const QString detail = reply.errorString().section(QLatin1Char(':'), 1).trimmed();
        return detail.isEmpty() ? Fetch::tr("the server's compressed answer is damaged and "
                                            "cannot be unpacked")
                                : Fetch::tr("the server's compressed answer cannot be unpacked "
                                            "(%1)")
                                      .arg(detail);
    }
    // A reply that arrived but was not a success is described by its HTTP status, not by Qt's
    // generic text.
    if (status >= 300)
        return httpFailure(
            status, reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    // This is reached with no Qt error only when the status is below 200, for example 0.
    if (reply.error() == QNetworkReply::NoError)
        return Fetch::tr("unexpected answer (%1)").arg(status);
    return reply.errorString();
}

TransferResult overLimitFailure(qint64 sizeLimit)
{
    // overLimit marks the failure as one that a retry would repeat.
    TransferResult result = transferFailure(tooLargeReason(sizeLimit));
    result.overLimit = true;
    return result;
}

} // namespace

TransferResult transferFailure(const QString &reason)
{
    TransferResult result;
    result.status = TransferResult::Status::Failed;
    result.reason = reason;
    return result;
}

TransferResult readLocalFile(const QUrl &url, qint64 sizeLimit)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // The checks run from cheapest to costliest, and the size is checked before opening so that a
    // file already over the limit is never read.
    if (!info.exists())
        return transferFailure(Fetch::tr("no such file"));
    if (!info.isFile())
        return transferFailure(Fetch::tr("not a file"));
    if (info.size() > sizeLimit)
        return overLimitFailure(sizeLimit);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return transferFailure(Fetch::tr("cannot be read (%1)").arg(file.errorString()));
    TransferResult result;
    // One byte past the limit is asked for because the file can grow between the size check and
    // the read. A body of sizeLimit + 1 bytes proves the file passed the limit.
    result.bytes = file.read(sizeLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return transferFailure(Fetch::tr("cannot be read (%1)").arg(file.errorString()));
    if (result.bytes.size() > sizeLimit)
        return overLimitFailure(sizeLimit);
    result.status = TransferResult::Status::Done;
    // A local file's address is its absolute path, so relative references resolve against the
    // file's own folder.
    result.finalAddress = info.absoluteFilePath();
    return result;
}

Fetch::Fetch(BoundedNetwork &network, const QString &address, const TransferLimits &limits,
             QObject *parent)
    : QObject(parent), m_sizeLimit(limits.sizeLimit), m_body(limits.sizeLimit)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(limits.idleTimeout);
    // Each reply signal restarts this single-shot timer, so it fires only after a whole interval
    // with no activity.
    connect(&m_idle, &QTimer::timeout, this, [this] { refuse(tr("timed out")); });
    // A server that sends a byte now and then never lets the idle timeout end the transfer.
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(limits.deadline);
    // The deadline is copied into the lambda because limits is a reference the fetch does not
    // keep.
    const std::chrono::milliseconds deadline = limits.deadline;
    connect(&m_deadline, &QTimer::timeout, this,
            [this, deadline] { refuse(deadlineReason(deadline)); });

    const std::optional<QUrl> url = urlOfAddress(address);
    // What is known at once is told from the event loop, when the creator has connected to it.
    if (!url) {
        // A queued call means finished() arrives after the constructor returns, so the creator can
        // connect first. A direct call would emit it to no receiver.
        finish(transferFailure(tr("unsupported address")), Qt::QueuedConnection);
    } else if (url->isLocalFile()) {
        finish(readLocalFile(*url, m_sizeLimit), Qt::QueuedConnection);
    } else {
        request(network, *url);
    }
}

Fetch::~Fetch()
{
    // m_reply is a QPointer, so it is null once the reply has been deleted.
    if (m_reply) {
        // Disconnecting first keeps the reply's end from reaching replyFinished on an object that
        // is being destroyed. deleteLater leaves the reply alive if it is still inside one of its
        // own signals.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void Fetch::stop()
{
    // A local or unsupported address has no reply and its result is already queued, so stopping
    // does nothing. A finished fetch cannot be stopped either.
    if (m_finished || !m_reply)
        return;
    // The flag is set before abort so replyFinished reports Stopped, not the cancel error that
    // abort produces.
    m_stopped = true;
    m_reply->abort();
}

void Fetch::request(BoundedNetwork &network, const QUrl &url)
{
    QNetworkRequest request(url);
    // Redirects to http or https only, and never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Quorvane/%1").arg(QStringLiteral(QUORVANE_VERSION)));

    QNetworkReply *reply = network.get(request);
    // The read buffer caps how far the network reads ahead of take().
    reply->setReadBufferSize(ReplyReadBufferSize);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        m_idle.start();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length over the limit is refused before any body byte arrives. For example,
        // with a limit of 1048576 a Content-Length of 2000000 aborts at once.
        if (length.isValid() && length.toLongLong() > m_sizeLimit) {
            m_overLimit = true;
            refuse(tooLargeReason(m_sizeLimit));
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        m_idle.start();
        take();
    });
    connect(reply, &QNetworkReply::redirected, this, [this] {
        m_idle.start();
        // Bytes taken before a redirect belong to an earlier answer, not to the page at the final
        // address.
        m_body.clear();
    });
    connect(reply, &QNetworkReply::finished, this, &Fetch::replyFinished);
    m_idle.start();
    // A deadline of zero means no deadline.
    if (m_deadline.interval() > 0)
        m_deadline.start();
}

void Fetch::take()
{
    // After a refusal, an aborting reply may still signal readyRead, and those bytes are ignored.
    if (!m_reply || !m_refusal.isEmpty())
        return;
    // Never more than may still come: the array read is as large as asked for.
    const QByteArray arrived = m_reply->read(qMin(m_reply->bytesAvailable(), m_body.room() + 1));
    if (!m_body.add(arrived)) {
        // What was held is let go at once: an aborted reply may still be finishing for a while.
        m_overLimit = true;
        refuse(tooLargeReason(m_sizeLimit));
        return;
    }
    if (!arrived.isEmpty())
        emit progressed(m_body.size());
}

void Fetch::refuse(const QString &reason)
{
    // The first reason wins. An idle timeout that fires while an over-limit abort is finishing
    // keeps the reason "too large".
    if (m_refusal.isEmpty())
        m_refusal = reason;
    if (m_reply)
        m_reply->abort();
}

void Fetch::replyFinished()
{
    // The timers stop first so neither can call refuse() on a reply that has already ended.
    m_idle.stop();
    m_deadline.stop();
    QNetworkReply *reply = m_reply;
    if (!reply || m_finished)
        return;
    // Stopped is checked before the refusal and the network error because abort() also sets an
    // error on the reply.
    if (m_stopped) {
        TransferResult stopped;
        stopped.status = TransferResult::Status::Stopped;
        stopped.reason = tr("stopped");
        finish(stopped, Qt::DirectConnection);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Bytes still buffered are drained only for a successful answer, because an error answer's
    // body is never kept.
    if (m_refusal.isEmpty() && reply->error() == QNetworkReply::NoError && status >= 200 &&
        status < 300)
        take();
    // A refusal is checked before the network error because its abort leaves a cancel error that
    // would otherwise be reported as "stopped".
    if (!m_refusal.isEmpty()) {
        TransferResult refused = transferFailure(m_refusal);
        refused.overLimit = m_overLimit;
        finish(refused, Qt::DirectConnection);
    } else if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        finish(transferFailure(networkFailure(*reply)), Qt::DirectConnection);
    } else {
        TransferResult done;
        done.status = TransferResult::Status::Done;
        done.bytes = m_body.take();
        // The reply's URL is the one reached after every redirect.
        done.finalAddress = reply->url().toString();
        finish(done, Qt::DirectConnection);
    }
}

void Fetch::finish(const TransferResult &result, Qt::ConnectionType telling)
{
    m_result = result;
    m_finished = true;
    m_idle.stop();
    m_deadline.stop();
    // The body is released once the result holds its own bytes or a failure.
    m_body.clear();
    if (m_reply) {
        // Disconnecting keeps later signals from the reply out of this fetch, and deleteLater
        // avoids deleting the reply inside its own finished signal.
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // The constructor's early ends queue finished(), while a reply's end emits it directly from
    // within the reply's own signal.
    QMetaObject::invokeMethod(this, &Fetch::finished, telling);
}
