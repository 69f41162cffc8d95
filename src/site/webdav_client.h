#pragma once

#include "site/publish_plan.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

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
    // The Lock-Token header of an answer to LOCK.
    QByteArray lockToken;
    // The request answered, "PROPFIND http://host/site/", so that a message can name it.
    QString request;
    // Whether the server asked for credentials and was given some.
    bool credentialsGiven = false;
    // Why no answer came, where none did and the way there did not fail: the server kept silent
    // for `waitedMs`, was not asked as it had kept silent to an earlier request, or the publish
    // was stopped before it answered.
    enum class Silence
    {
        None,
        NoAnswer,
        NotSent,
        Stopped,
    };
    Silence silence = Silence::None;
    int waitedMs = 0;

    bool succeeded() const { return status >= 200 && status < 300; }
    // Whether the server or the way there failed, rather than refused this one request.
    bool serverTrouble() const { return status == 0 || status >= 500; }
};

// Why a request failed, for the user, naming the request: "PUT http://host/site/a.html: 507
// Insufficient Storage", "cannot reach HOST: ... (GET ...)", "no answer from HOST within 30 s
// (PUT ...)", "HOST refused the user name and password (PROPFIND ...: 401 Unauthorized)".
QString describeFailure(const DavAnswer &answer, const QUrl &site);

// The condition under which a request changes the file only while it is as the answer (a GET's)
// found it: its entity tag (WebDAV's If header for a weak one), else its date.
RequestCondition conditionOfAnswer(const DavAnswer &answer);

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
    // How long a request waits without a byte of answer before it ends as answered by none: 30 s.
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }
    QUrl site() const { return m_site; }
    // The address of a file or collection of the site, each folder name percent-encoded.
    QUrl urlOf(const QString &path, bool collection = false) const;

    // PROPFIND with Depth 1 of a collection; the answer's body is the multistatus.
    void list(const QString &collection, const Done &done);
    // PROPFIND with Depth 0 of a file, asking for what a listing gives, or for `body`'s properties.
    void properties(const QString &path, const Done &done, const QByteArray &body = {});
    void get(const QString &path, const Done &done);
    void put(const QString &path, const QByteArray &content, const RequestCondition &condition,
             const Done &done);
    void remove(const QString &path, const RequestCondition &condition, const Done &done);
    void makeCollection(const QString &path, const Done &done);
    // MKCOL of the site's collection, and first of each collection above it that is missing, as
    // a server answers 409 Conflict while it is.
    void makeSiteCollection(const Done &done);

    // An exclusive write lock of the file, for `seconds` unless refreshed, its owner described by
    // `owner`; the answer's lockToken is the lock's.
    void lock(const QString &path, const QString &owner, int seconds, const Done &done);
    void refreshLock(const QString &path, const QByteArray &token, int seconds, const Done &done);
    void unlock(const QString &path, const QByteArray &token, const Done &done);

    // Ends every request under way; their Done is not called.
    void abandon();
    // For a publish asked to stop, which is to end within a second or two whether the server
    // answers or not: ends the requests under way at once when `stopUnderWay` (answered as
    // stopped), else gives each at most `waitMs` more without a byte of answer, as every request
    // sent from now on. Once one of them got no answer, the rest are not sent.
    void hurry(int waitMs, bool stopUnderWay);
    int requestsUnderWay() const { return int(m_replies.size()); }
    // Whether the server asked for a user name and password, and none was given.
    bool credentialsWanted() const { return m_credentialsWanted; }
    // Whether the server refused the user name and password given.
    bool credentialsRefused() const { return m_credentialsRefused; }

private:
    QNetworkRequest requestFor(const QUrl &url) const;
    // Sends the request with the method and body, unless the server has kept silent since hurry.
    void send(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
              const Done &done);
    void heard(QNetworkReply *reply, const Done &done);
    // Ends the reply once it has waited m_waitMs without a byte.
    void watch(QNetworkReply *reply);
    void makeCollectionAt(const QUrl &url, int levelsAbove, const Done &done);

    QUrl m_site;
    QNetworkAccessManager *m_network;
    QString m_user;
    QString m_password;
    QList<QNetworkReply *> m_replies;
    bool m_credentialsWanted = false;
    bool m_credentialsRefused = false;
    int m_answerTimeoutMs;
    // Set by hurry: how long a request may wait without a byte, and whether one did in vain.
    int m_waitMs = 0;
    bool m_silent = false;
};
