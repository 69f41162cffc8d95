/*
 * Takes and keeps one publish's WebDAV lock on the site's manifest. take() adds the publish's id
 * to a set shared by every PublishLock of this process, then sends LOCK with owner text built from
 * that id. answered() turns the reply into taken(), collectionMissing() or refused(), or, for a
 * 423, into lockedByAnother(), which reads the lock held and, when its owner is gone, unlocks it
 * and takes again. While a token is held, a timer refreshes the lock each minute; forget() stops
 * the timer and removes the id, and release() or drop() end the hold.
 */
#include "site/publish_lock.h"

#include "site/publish_lock_owner.h"
#include "site/publish_manifest.h"
#include "site/webdav_client.h"
#include "site/webdav_listing.h"

#include <QMutex>
#include <QSet>
#include <QUuid>

namespace {

// Long enough that a refresh is never late; short enough that a lock left by a publish killed on
// another computer, which nothing here can tell is gone, holds the site only a few minutes.
constexpr int LockSeconds = 300;
// With a refresh every 60 seconds and a 300-second lock, four refreshes in a row can be lost
// before the lock runs out.
constexpr int RefreshMs = 60 * 1000;

// The publishes of this process that hold their lock.
QMutex runningLock;
// Ids of the PublishLock objects between their take() and their forget(); lockOwnerGone reads it
// to tell a lock of this very process that is still in use from one left behind.
QSet<QString> runningPublishes;

// Hands back a copy made under the mutex, so the caller reads it without holding the mutex.
QSet<QString> running()
{
    const QMutexLocker locker(&runningLock);
    return runningPublishes;
}

} // namespace

// Each object gets a new UUID as its publish id, so two publishes of one process write different
// owner texts.
PublishLock::PublishLock(WebDavClient &client, QObject *parent)
    : QObject(parent), m_client(client),
      m_publish(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_refresh.setInterval(RefreshMs);
    // The timer is only set up here; answered() starts it once a token is held.
    connect(&m_refresh, &QTimer::timeout, this, &PublishLock::refresh);
}

PublishLock::~PublishLock()
{
    forget();
}

// Called on every path that ends a hold and from the destructor; a second call changes nothing
// more.
void PublishLock::forget()
{
    m_refresh.stop();
    const QMutexLocker locker(&runningLock);
    runningPublishes.remove(m_publish);
}

void PublishLock::take()
{
    // Never reset, so at most three LOCK requests go out per object: the third 423 fails the test
    // in answered() (3 < 3) and is refused.
    ++m_attempts;
    {
        const QMutexLocker locker(&runningLock);
        // Registered before the request, so that another PublishLock of this process that finds
        // this lock meanwhile sees its owner as running and leaves it.
        runningPublishes.insert(m_publish);
    }
    m_client.lock(PublishManifestName, lockOwnerText(lockOwnerHere(m_publish)), LockSeconds,
                  [this](const DavAnswer &answer) { answered(answer); });
}

void PublishLock::answered(const DavAnswer &answer)
{
    if (answer.succeeded()) {
        // The token comes from the LOCK reply's header, or else from the first active lock in the
        // reply's body.
        m_token = answer.lockToken;
        if (m_token.isEmpty()) {
            const QList<ActiveLock> locks = activeLocks(answer.body);
            if (!locks.isEmpty())
                m_token = locks.first().token;
        }
        if (m_token.isEmpty()) {
            forget();
            return emit refused(
                QStringLiteral("%1: the server gave no lock token").arg(answer.request));
        }
        m_refresh.start();
        return emit taken();
    }
    // A server that does not lock.
    if (answer.status == 405 || answer.status == 501) {
        forget();
        return emit taken();
    }
    // 409: the collection to hold the manifest is missing; Apache says 404 when a file stands
    // where a collection above it should.
    if (answer.status == 409 || answer.status == 404)
        return emit collectionMissing();
    if (answer.status == 423 && m_attempts < 3)
        return lockedByAnother();
    forget();
    emit refused(describeFailure(answer, m_client.site()));
}

void PublishLock::lockedByAnother()
{
    // Reads the manifest's lock discovery to learn who holds it.
    m_client.properties(
        PublishManifestName,
        [this](const DavAnswer &answer) {
            // Any answer but 207 counts as no lock, which sends the publish straight back to
            // take().
            const QList<ActiveLock> locks =
                answer.status == 207 ? activeLocks(answer.body) : QList<ActiveLock>();
            if (locks.isEmpty())
                return take(); // let go meanwhile
            const ActiveLock &held = locks.first();
            const std::optional<PublishLockOwner> owner = lockOwnerFromText(held.owner);
            // Only the first active lock is judged. Its owner text must parse as one lockOwnerText
            // wrote. Whatever the UNLOCK answers, take() follows.
            if (owner && lockOwnerGone(*owner, running())) {
                m_client.unlock(PublishManifestName, held.token,
                                [this](const DavAnswer &) { take(); });
                return;
            }
            forget();
            // A negative secondsLeft means the time left is unknown, and the clause is left out.
            const QString lasts =
                held.secondsLeft >= 0
                    ? QStringLiteral("; its lock lasts %1 seconds more unless renewed")
                          .arg(held.secondsLeft)
                    : QString();
            if (owner)
                emit refused(QStringLiteral("another publish to %1 is under way (%2%3, process "
                                            "%4%5); publish again once it has ended")
                                 .arg(m_client.site().toString(),
                                      owner->user.isEmpty() ? QString()
                                                            : owner->user + QStringLiteral(" on "),
                                      owner->host)
                                 .arg(owner->process)
                                 .arg(lasts));
            else
                emit refused(QStringLiteral("%1 is locked (by %2%3); publish again once the lock "
                                            "is let go")
                                 .arg(m_client.urlOf(PublishManifestName).toString(),
                                      held.owner.isEmpty() ? QStringLiteral("someone") : held.owner,
                                      lasts));
        },
        lockDiscoveryRequestBody());
}

void PublishLock::refresh()
{
    // Nothing to refresh on a server that does not lock.
    if (m_token.isEmpty())
        return;
    // A refresh that fails leaves the manifest's conditional writes to keep the records.
    m_client.refreshLock(PublishManifestName, m_token, LockSeconds, [](const DavAnswer &) {});
}

void PublishLock::drop()
{
    forget();
    // No UNLOCK is sent: the lock stays on the server until its 300 seconds run out.
    m_token.clear();
}

void PublishLock::release(const std::function<void()> &done)
{
    forget();
    if (m_token.isEmpty())
        return done();
    // The token is cleared before the request, so token() and a second release() see none held
    // while the unlock is under way.
    const QByteArray token = std::exchange(m_token, {});
    m_client.unlock(PublishManifestName, token, [done](const DavAnswer &) { done(); });
}
