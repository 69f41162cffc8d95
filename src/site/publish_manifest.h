#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The file on the server, beside the published site, that records what Quorvane put there: so that
// a publish uploads only what changed, deletes only what it published, and sees what someone else
// changed on the server since. Its name starts with a dot, as no exported file's does.
inline const QString PublishManifestName = QStringLiteral(".quorvane-publish.json");

// A file as the last publish left it on the server.
struct PublishedFile
{
    qint64 size = 0;
    // The SHA-256 of its content, in lowercase hexadecimal.
    QByteArray hash;
    // What the server said of it just after: its entity tag (possibly weak, "W/...") and its
    // last-modified date as the server wrote it. Either may be empty on servers that give none.
    QByteArray etag;
    QByteArray lastModified;

    bool operator==(const PublishedFile &) const = default;
};

// A file a publish was about to upload when it wrote the manifest: should that publish be broken
// off, the next one finds which of these uploads arrived by comparing the server's file with
// this hash.
struct PendingUpload
{
    qint64 size = 0;
    QByteArray hash;

    bool operator==(const PendingUpload &) const = default;
};

struct PublishManifest
{
    // By the file's path relative to the site, with "/" between folders.
    QHash<QString, PublishedFile> files;
    QHash<QString, PendingUpload> pending;

    bool operator==(const PublishManifest &) const = default;
};

// Whether the path names a file inside the site: relative, with no empty, "." or ".." folder. A
// manifest or a listing that names anything else is not followed, so that no request leaves the
// site's collection.
bool isSitePath(const QString &path);

QByteArray manifestBytes(const PublishManifest &manifest);
// The manifest the bytes hold, or nothing when they are not one this program wrote.
std::optional<PublishManifest> manifestFromBytes(const QByteArray &bytes);
