#pragma once

#include "site/publish_plan.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// What the server answered to one request.
struct DavAnswer
{
    // The HTTP status, or 0 when no answer came (the server unreachable, the connection lost).
    int status = 0;
    // Why no answer came, or the status's reason.
    QString error;
    QByteArray body;
    QByteArray etag;
    QByteArray lastModified;

    bool succeeded() const { return status >= 200 && status < 300; }
    // Whether the server or the way there failed, rather than refused this one request.
    bool serverTrouble() const { return status == 0 || status >= 500; }
    // "the server answered 507 Insufficient Storage", or why there was no answer.
    QString description() const;
};

// Why a request failed, for the user: "cannot reach HOST: ...", "HOST refused the user name and
// password", or the status the server answered.
QString describeFailure(const DavAnswer &answer, const QUrl &site);

// The requests of a publish to one WebDAV collection, over one network access manager that keeps
// its connections alive and runs several at once. Answers the server's request for credentials
// once per request with the ones given; a second request means they were refused.
class WebDavClient : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const DavAnswer &)>;

    // `site` is the collection's address; a "/" is added to its path when missing.
    explicit WebDavClient(const QUrl &site, QObject *parent = nullptr);
    ~WebDavClient() override;

    void setCredentials(const QString &user, const QString &password);
    QUrl site() const { return m_site; }
    // The address of a file or collection of the site, each folder name percent-encoded.
    QUrl urlOf(const QString &path, bool collection = false) const;

    // PROPFIND with Depth 1 of a collection; the answer's body is the multistatus.
    void list(const QString &collection, const Done &done);
    void get(const QString &path, const Done &done);
    void put(const QString &path, const QByteArray &content, const RequestCondition &condition,
             const Done &done);
    void remove(const QString &path, const RequestCondition &condition, const Done &done);
    void makeCollection(const QString &path, const Done &done);

    // Ends every request under way; their Done is not called.
    void abandon();
    int requestsUnderWay() const { return int(m_replies.size()); }

private:
    void send(QNetworkReply *reply, const Done &done);

    QUrl m_site;
    QNetworkAccessManager *m_network;
    QString m_user;
    QString m_password;
    QList<QNetworkReply *> m_replies;
};
