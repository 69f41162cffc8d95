#include "site/webdav_client.h"

#include "site/webdav_listing.h"

#include <QAuthenticator>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// No answer of a WebDAV server to a publish is larger: a listing of thousands of files, a page.
constexpr qint64 MostAnswerBytes = 256 * 1024 * 1024;
constexpr int TransferTimeoutMs = 30000;

// The user name or password as QAuthenticator is to be given it so that the server receives its
// UTF-8 bytes: Qt encodes Basic and Digest credentials in Latin-1 (a "€" becomes "?"), while
// servers and their password files, as curl and RFC 7617's charset="UTF-8" do, take UTF-8. Each
// byte of the UTF-8 text is given as the Latin-1 character Qt turns back into that byte.
QString sentAsUtf8(const QString &text)
{
    return QString::fromLatin1(text.toUtf8());
}

} // namespace

QString describeFailure(const DavAnswer &answer, const QUrl &site)
{
    const QString status = QStringLiteral("%1 %2").arg(answer.status).arg(answer.error).trimmed();
    switch (answer.silence) {
    case DavAnswer::Silence::None:
        break;
    case DavAnswer::Silence::NoAnswer:
        return QStringLiteral("no answer from %1 within %2 s (%3)")
            .arg(site.host(), QString::number(answer.waitedMs / 1000.0), answer.request);
    case DavAnswer::Silence::NotSent:
        return QStringLiteral("not sent, as %1 gave no answer to an earlier request (%2)")
            .arg(site.host(), answer.request);
    case DavAnswer::Silence::Stopped:
        return QStringLiteral("stopped before %1 answered (%2)").arg(site.host(), answer.request);
    }
    if (answer.status == 0)
        return QStringLiteral("cannot reach %1: %2 (%3)")
            .arg(site.host(), answer.error, answer.request);
    if (answer.status == 401)
        return (answer.credentialsGiven
                    ? QStringLiteral("%1 refused the user name and password (%2: %3)")
                    : QStringLiteral("%1 asks for a user name and password (%2: %3)"))
            .arg(site.host(), answer.request, status);
    return QStringLiteral("%1: %2").arg(answer.request, status);
}

RequestCondition conditionOfAnswer(const DavAnswer &answer)
{
    if (!answer.etag.isEmpty())
        return {answer.etag.startsWith("W/") ? RequestCondition::Kind::Tagged
                                             : RequestCondition::Kind::Match,
                answer.etag,
                {}};
    if (!answer.lastModified.isEmpty())
        return {RequestCondition::Kind::UnmodifiedSince, answer.lastModified, {}};
    return {};
}

WebDavClient::WebDavClient(const QUrl &site, QObject *parent)
    : QObject(parent), m_site(site), m_network(new QNetworkAccessManager(this)),
      m_answerTimeoutMs(TransferTimeoutMs)
{
    if (!m_site.path().endsWith(QLatin1Char('/')))
        m_site.setPath(m_site.path() + QLatin1Char('/'));
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *reply, QAuthenticator *authenticator) {
                // Asked again for the same request: the credentials were refused. Leaving the
                // authenticator empty ends the request with 401.
                if (reply->property("credentialsGiven").toBool() || m_user.isEmpty())
                    return;
                // Given once, the credentials are what the server refuses when it asks again.
                reply->setProperty("credentialsGiven", true);
                authenticator->setUser(sentAsUtf8(m_user));
                authenticator->setPassword(sentAsUtf8(m_password));
            });
}

WebDavClient::~WebDavClient()
{
    abandon();
}

void WebDavClient::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

QUrl WebDavClient::urlOf(const QString &path, bool collection) const
{
    QByteArray encoded = m_site.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        encoded += QUrl::toPercentEncoding(segment) + '/';
    if (!collection && !path.isEmpty())
        encoded.chop(1);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QNetworkRequest WebDavClient::requestFor(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_answerTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void WebDavClient::list(const QString &collection, const Done &done)
{
    QNetworkRequest request = requestFor(urlOf(collection, true));
    request.setRawHeader("Depth", "1");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml"));
    send(request, "PROPFIND", listingRequestBody(), done);
}

void WebDavClient::properties(const QString &path, const Done &done, const QByteArray &body)
{
    QNetworkRequest request = requestFor(urlOf(path));
    request.setRawHeader("Depth", "0");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml"));
    send(request, "PROPFIND", body.isEmpty() ? listingRequestBody() : body, done);
}

void WebDavClient::get(const QString &path, const Done &done)
{
    QNetworkRequest request = requestFor(urlOf(path));
    // The bytes as stored, not as a cache or a compressing server would give them.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept-Encoding", "identity");
    send(request, "GET", {}, done);
}

namespace {

QByteArray lockTokenList(const QByteArray &token)
{
    return "<" + token + ">";
}

void addCondition(QNetworkRequest &request, const RequestCondition &condition)
{
    // WebDAV's If header, tagged with the resource, so that a server does not apply it to the
    // collection above as well, as Apache does for DELETE: the lock held and, where the entity tag
    // is weak (which If-Match cannot name), the tag.
    QByteArray state;
    if (!condition.lockToken.isEmpty())
        state = lockTokenList(condition.lockToken);
    if (condition.kind == RequestCondition::Kind::Tagged)
        state += (state.isEmpty() ? "[" : " [") + condition.value + "]";
    if (!state.isEmpty())
        request.setRawHeader("If", "<" + request.url().toEncoded() + "> (" + state + ")");
    switch (condition.kind) {
    case RequestCondition::Kind::None:
    case RequestCondition::Kind::Tagged:
        break;
    case RequestCondition::Kind::NoFile:
        request.setRawHeader("If-None-Match", "*");
        break;
    case RequestCondition::Kind::Match:
        request.setRawHeader("If-Match", condition.value);
        break;
    case RequestCondition::Kind::UnmodifiedSince:
        request.setRawHeader("If-Unmodified-Since", condition.value);
        break;
    }
}

// The request's method: GET, PUT, or the WebDAV one it was sent with.
QString verbOf(const QNetworkReply *reply)
{
    switch (reply->operation()) {
    case QNetworkAccessManager::GetOperation:
        return QStringLiteral("GET");
    case QNetworkAccessManager::PutOperation:
        return QStringLiteral("PUT");
    case QNetworkAccessManager::HeadOperation:
        return QStringLiteral("HEAD");
    default:
        return QString::fromLatin1(
            reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray());
    }
}

QByteArray timeoutHeader(int seconds)
{
    return "Second-" + QByteArray::number(seconds);
}

} // namespace

void WebDavClient::put(const QString &path, const QByteArray &content,
                       const RequestCondition &condition, const Done &done)
{
    QNetworkRequest request = requestFor(urlOf(path));
    // Servers that keep the type they are given (rather than read it from the name) serve the
    // file with it.
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      type.inherits(QStringLiteral("text/plain"))
                          ? type.name().toLatin1() + "; charset=utf-8"
                          : type.name().toLatin1());
    addCondition(request, condition);
    send(request, "PUT", content, done);
}

void WebDavClient::remove(const QString &path, const RequestCondition &condition, const Done &done)
{
    QNetworkRequest request = requestFor(urlOf(path));
    addCondition(request, condition);
    send(request, "DELETE", {}, done);
}

void WebDavClient::makeCollection(const QString &path, const Done &done)
{
    send(requestFor(urlOf(path, true)), "MKCOL", {}, done);
}

void WebDavClient::makeSiteCollection(const Done &done)
{
    makeCollectionAt(m_site, 0, done);
}

void WebDavClient::makeCollectionAt(const QUrl &url, int levelsAbove, const Done &done)
{
    send(requestFor(url), "MKCOL", {}, [this, url, levelsAbove, done](const DavAnswer &answer) {
        // 409: a collection above is missing (404 on some servers). It is made first, once,
        // and this one again; the server's root is never made.
        const QUrl parent = url.resolved(QUrl(QStringLiteral("..")));
        if ((answer.status != 409 && answer.status != 404) || parent.path() == url.path() ||
            parent.path() == QLatin1String("/") || levelsAbove > 64)
            return done(answer);
        makeCollectionAt(parent, levelsAbove + 1,
                         [this, url, levelsAbove, done](const DavAnswer &made) {
                             // 405: it is there already.
                             if (!made.succeeded() && made.status != 405)
                                 return done(made);
                             send(requestFor(url), "MKCOL", {}, done);
                         });
    });
}

void WebDavClient::lock(const QString &path, const QString &owner, int seconds, const Done &done)
{
    QNetworkRequest request = requestFor(urlOf(path));
    request.setRawHeader("Depth", "0");
    request.setRawHeader("Timeout", timeoutHeader(seconds));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml"));
    send(request, "LOCK", lockRequestBody(owner), done);
}

void WebDavClient::refreshLock(const QString &path, const QByteArray &token, int seconds,
                               const Done &done)
{
    QNetworkRequest request = requestFor(urlOf(path));
    request.setRawHeader("Timeout", timeoutHeader(seconds));
    request.setRawHeader("If", "(" + lockTokenList(token) + ")");
    send(request, "LOCK", {}, done);
}

void WebDavClient::unlock(const QString &path, const QByteArray &token, const Done &done)
{
    QNetworkRequest request = requestFor(urlOf(path));
    request.setRawHeader("Lock-Token", lockTokenList(token));
    send(request, "UNLOCK", {}, done);
}

void WebDavClient::abandon()
{
    const QList<QNetworkReply *> replies = std::exchange(m_replies, {});
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void WebDavClient::hurry(int waitMs, bool stopUnderWay)
{
    m_waitMs = waitMs;
    for (QNetworkReply *reply : std::as_const(m_replies)) {
        if (!stopUnderWay) {
            watch(reply);
            continue;
        }
        // Ended from the event loop: its Done may start more work, which is not to run within
        // the caller's. One answered meanwhile keeps its answer.
        QTimer::singleShot(0, reply, [reply] {
            if (reply->isFinished())
                return;
            reply->setProperty("stopped", true);
            reply->abort();
        });
    }
}

void WebDavClient::watch(QNetworkReply *reply)
{
    if (reply->property("watched").toBool())
        return;
    reply->setProperty("watched", true);
    auto *silence = new QTimer(reply);
    silence->setSingleShot(true);
    connect(silence, &QTimer::timeout, this, [this, reply] {
        if (reply->isFinished() || reply->property("stopped").toBool())
            return;
        reply->setProperty("unanswered", m_waitMs);
        m_silent = true;
        reply->abort();
    });
    const auto restart = [this, silence] { silence->start(m_waitMs); };
    connect(reply, &QNetworkReply::uploadProgress, silence, restart);
    connect(reply, &QNetworkReply::downloadProgress, silence, restart);
    silence->start(m_waitMs);
}

void WebDavClient::send(const QNetworkRequest &request, const QByteArray &verb,
                        const QByteArray &body, const Done &done)
{
    if (m_silent) {
        // Asking a server that keeps silent would only wait in vain again.
        DavAnswer answer;
        answer.request =
            QStringLiteral("%1 %2").arg(QString::fromLatin1(verb), request.url().toDisplayString());
        answer.silence = DavAnswer::Silence::NotSent;
        answer.error = QStringLiteral("not sent");
        QTimer::singleShot(0, this, [answer, done] { done(answer); });
        return;
    }
    QNetworkReply *reply = nullptr;
    if (verb == "GET")
        reply = m_network->get(request);
    else if (verb == "PUT")
        reply = m_network->put(request, body);
    else if (body.isEmpty())
        reply = m_network->sendCustomRequest(request, verb);
    else
        reply = m_network->sendCustomRequest(request, verb, body);
    heard(reply, done);
    if (m_waitMs > 0)
        watch(reply);
}

void WebDavClient::heard(QNetworkReply *reply, const Done &done)
{
    m_replies << reply;
    connect(reply, &QNetworkReply::readyRead, this, [reply] {
        // Checked as the bytes arrive, so that no server can fill the memory.
        if (reply->bytesAvailable() > MostAnswerBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        m_replies.removeOne(reply);
        reply->deleteLater();
        DavAnswer answer;
        answer.request =
            QStringLiteral("%1 %2").arg(verbOf(reply), reply->request().url().toDisplayString());
        answer.credentialsGiven = reply->property("credentialsGiven").toBool();
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (answer.status == 401 && !answer.credentialsGiven)
            m_credentialsWanted = true;
        else if (answer.status == 401)
            m_credentialsRefused = true;
        if (reply->property("tooLarge").toBool()) {
            answer.status = 0;
            answer.error = QStringLiteral("the server's answer was larger than %1 MiB")
                               .arg(MostAnswerBytes / (1024 * 1024));
        } else if (reply->property("stopped").toBool()) {
            answer.status = 0;
            answer.silence = DavAnswer::Silence::Stopped;
            answer.error = QStringLiteral("stopped");
        } else if (const int waited = reply->property("unanswered").toInt(); waited > 0) {
            answer.status = 0;
            answer.silence = DavAnswer::Silence::NoAnswer;
            answer.waitedMs = waited;
            answer.error = QStringLiteral("no answer");
        } else if (answer.status == 0 && reply->error() == QNetworkReply::OperationCanceledError) {
            // Ended by the request's transfer timeout, which Qt words as a cancel: nothing else
            // ends a request so (abandon calls no Done), and nobody cancelled it.
            answer.silence = DavAnswer::Silence::NoAnswer;
            answer.waitedMs = reply->request().transferTimeout();
            answer.error = reply->errorString();
        } else if (answer.status == 0) {
            answer.error = reply->errorString();
        } else {
            answer.error = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            answer.body = reply->readAll();
            answer.etag = reply->rawHeader("ETag");
            answer.lastModified = reply->rawHeader("Last-Modified");
            answer.lockToken = reply->rawHeader("Lock-Token").trimmed();
            if (answer.lockToken.startsWith('<') && answer.lockToken.endsWith('>'))
                answer.lockToken = answer.lockToken.mid(1, answer.lockToken.size() - 2);
        }
        done(answer);
    });
}
