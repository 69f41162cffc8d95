#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One resource of a WebDAV PROPFIND answer (a 207 Multi-Status).
struct ListedResource
{
    // Relative to the collection asked about, percent-decoded, with "/" between folders and no
    // trailing "/"; empty for the collection itself.
    QString path;
    bool collection = false;
    qint64 size = -1;
    QByteArray etag;
    QByteArray lastModified;
};

// The resources of a multistatus answer whose href lies under `collectionPath` (the
// percent-encoded or decoded path of the collection asked about, ending in "/"); hrefs may be
// absolute addresses or absolute paths, as servers differ. Nothing when the body is no
// multistatus.
std::optional<QList<ListedResource>> listedResources(const QByteArray &body,
                                                     const QString &collectionPath);

// The PROPFIND body that asks for what the listing needs.
QByteArray listingRequestBody();

// A WebDAV lock that a server holds on a resource, as its lockdiscovery property tells.
struct ActiveLock
{
    QByteArray token;
    // The owner's description, as its LOCK request gave it, as text.
    QString owner;
    // Seconds until the server lets it go unless it is refreshed; -1 for never.
    int secondsLeft = -1;
};

// The locks a PROPFIND or LOCK answer's lockdiscovery names; nothing when the body holds none.
QList<ActiveLock> activeLocks(const QByteArray &body);

// The PROPFIND body that asks for a resource's locks.
QByteArray lockDiscoveryRequestBody();

// The LOCK body for an exclusive write lock, its owner described by `owner`.
QByteArray lockRequestBody(const QString &owner);
