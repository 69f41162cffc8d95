#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class WebDavClient;
struct DavAnswer;

// A publish's hold on its site: a WebDAV write lock on the site's manifest, so that a second
// publish to the same address, which takes the same lock first, is refused while this one runs
// and no two publishes interleave their uploads and manifests. The lock lasts a few minutes unless
// refreshed, which it is while the publish runs, and is let go at its end; a lock left by a publish
// of this computer that was killed is let go by the next (see PublishLockOwner). A server that
// does not lock (WebDAV class 1) is published to unlocked: the manifest's conditional writes still
// keep every record.
class PublishLock : public QObject
{
    Q_OBJECT
public:
    PublishLock(WebDavClient &client, QObject *parent = nullptr);
    ~PublishLock() override;

    void take();
    // Lets the lock go and calls `done` once the server has answered, or at once when none is held.
    void release(const std::function<void()> &done);
    // Stops refreshing the lock without letting it go, as when the program is killed.
    void drop();
    // The lock's token, empty while none is held.
    QByteArray token() const { return m_token; }

signals:
    // Held, or the server does not lock.
    void taken();
    // The site's collection is not there to hold the manifest.
    void collectionMissing();
    // Another publish holds the lock, or the server refused it: why.
    void refused(const QString &reason);

private:
    void answered(const DavAnswer &answer);
    void lockedByAnother();
    void refresh();
    void forget();

    WebDavClient &m_client;
    QString m_publish;
    QByteArray m_token;
    QTimer m_refresh;
    int m_attempts = 0;
};
