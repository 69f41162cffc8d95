#include "site/webdav_client.h"

#include "site/webdav_listing.h"

#include <QAuthenticator>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// No answer of a WebDAV server to a publish is larger: a listing of thousands of files, a page.
constexpr qint64 MostAnswerBytes = 256 * 1024 * 1024;
constexpr int TransferTimeoutMs = 30000;

} // namespace

QString DavAnswer::description() const
{
    if (status == 0)
        return error;
    return QStringLiteral("the server answered %1 %2").arg(status).arg(error).trimmed();
}

QString describeFailure(const DavAnswer &answer, const QUrl &site)
{
    if (answer.status == 0)
        return QStringLiteral("cannot reach %1: %2").arg(site.host(), answer.error);
    if (answer.status == 401)
        return QStringLiteral("%1 refused the user name and password").arg(site.host());
    if (answer.status == 403)
        return QStringLiteral("%1 forbids writing to %2").arg(site.host(), site.toString());
    return answer.description();
}

WebDavClient::WebDavClient(const QUrl &site, QObject *parent)
    : QObject(parent), m_site(site), m_network(new QNetworkAccessManager(this))
{
    if (!m_site.path().endsWith(QLatin1Char('/')))
        m_site.setPath(m_site.path() + QLatin1Char('/'));
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *reply, QAuthenticator *authenticator) {
                // Asked again for the same request: the credentials were refused. Leaving the
                // authenticator empty ends the request with 401.
                if (reply->property("credentialsGiven").toBool() || m_user.isEmpty())
                    return;
                reply->setProperty("credentialsGiven", true);
                authenticator->setUser(m_user);
                authenticator->setPassword(m_password);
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

void WebDavClient::list(const QString &collection, const Done &done)
{
    QNetworkRequest request(urlOf(collection, true));
    request.setRawHeader("Depth", "1");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml"));
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    send(m_network->sendCustomRequest(request, "PROPFIND", listingRequestBody()), done);
}

void WebDavClient::get(const QString &path, const Done &done)
{
    QNetworkRequest request(urlOf(path));
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The bytes as stored, not as a cache or a compressing server would give them.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept-Encoding", "identity");
    send(m_network->get(request), done);
}

namespace {

void addCondition(QNetworkRequest &request, const RequestCondition &condition)
{
    switch (condition.kind) {
    case RequestCondition::Kind::None:
        break;
    case RequestCondition::Kind::NoFile:
        request.setRawHeader("If-None-Match", "*");
        break;
    case RequestCondition::Kind::Match:
        request.setRawHeader("If-Match", condition.value);
        break;
    case RequestCondition::Kind::Tagged:
        // Tagged with the resource, so that a server does not apply it to the collection above
        // as well, as Apache does for DELETE.
        request.setRawHeader("If",
                             "<" + request.url().toEncoded() + "> ([" + condition.value + "])");
        break;
    case RequestCondition::Kind::UnmodifiedSince:
        request.setRawHeader("If-Unmodified-Since", condition.value);
        break;
    }
}

} // namespace

void WebDavClient::put(const QString &path, const QByteArray &content,
                       const RequestCondition &condition, const Done &done)
{
    QNetworkRequest request(urlOf(path));
    // Servers that keep the type they are given (rather than read it from the name) serve the
    // file with it.
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      type.inherits(QStringLiteral("text/plain"))
                          ? type.name().toLatin1() + "; charset=utf-8"
                          : type.name().toLatin1());
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    addCondition(request, condition);
    send(m_network->put(request, content), done);
}

void WebDavClient::remove(const QString &path, const RequestCondition &condition, const Done &done)
{
    QNetworkRequest request(urlOf(path));
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    addCondition(request, condition);
    send(m_network->sendCustomRequest(request, "DELETE"), done);
}

void WebDavClient::makeCollection(const QString &path, const Done &done)
{
    QNetworkRequest request(urlOf(path, true));
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    send(m_network->sendCustomRequest(request, "MKCOL"), done);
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

void WebDavClient::send(QNetworkReply *reply, const Done &done)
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
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->property("tooLarge").toBool()) {
            answer.status = 0;
            answer.error = QStringLiteral("the server's answer was larger than %1 MiB")
                               .arg(MostAnswerBytes / (1024 * 1024));
        } else if (answer.status == 0) {
            answer.error = reply->errorString();
        } else {
            answer.error = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            answer.body = reply->readAll();
            answer.etag = reply->rawHeader("ETag");
            answer.lastModified = reply->rawHeader("Last-Modified");
        }
        done(answer);
    });
}
