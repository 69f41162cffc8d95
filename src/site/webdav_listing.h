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
