#pragma once

#include "site/publish_manifest.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A file of the exported site, ready to publish.
struct LocalFile
{
    // Relative to the site, with "/" between folders.
    QString path;
    qint64 size = 0;
    QByteArray hash;
    // The files of the site it refers to (links, pictures, stylesheets), as paths like `path`.
    // Needed only for files that may be uploaded: they order the uploads.
    QStringList references;
};

// A file as the server lists it.
struct ServerFile
{
    qint64 size = -1;
    QByteArray etag;
    QByteArray lastModified;
    // The SHA-256 of its content, when it was fetched to be compared (see filesToCompare).
    QByteArray hash;
};

// What the server holds under the site's address.
struct ServerState
{
    // False when the site's collection itself is not there yet.
    bool rootExists = true;
    // By path relative to the site.
    QHash<QString, ServerFile> files;
    // The collections below the site's, as relative paths without a trailing "/".
    QSet<QString> collections;
};

// The precondition a request carries, so that a change made on the server after it was listed is
// never overwritten or deleted.
struct RequestCondition
{
    enum class Kind
    {
        None,
        // If-None-Match: * : only where there is no file yet.
        NoFile,
        // If-Match: the entity tag listed.
        Match,
        // WebDAV's If: <address> ([tag]) with the weak entity tag listed, which If-Match cannot
        // name: a server may give a file a weak tag while it is fresh (within the second of its
        // writing).
        Tagged,
        // If-Unmodified-Since: the date listed, where the server gives no entity tag.
        UnmodifiedSince,
    };
    Kind kind = Kind::None;
    QByteArray value;
    // The token of a WebDAV lock the request holds, sent in WebDAV's If header beside the rest.
    QByteArray lockToken;

    bool operator==(const RequestCondition &) const = default;
};

struct PublishAction
{
    enum class Kind
    {
        MakeCollection,
        Upload,
        Delete,
    };
    Kind kind = Kind::Upload;
    QString path;
    RequestCondition condition;
    // The actions, by index in the plan, that must have succeeded before this one starts.
    QList<int> after;
    // The actions before this index must all have succeeded before this one starts.
    int afterAllBefore = 0;
    // For an upload, the content it puts there.
    qint64 size = 0;
    QByteArray hash;
    // What the manifest holds for the path until the action succeeds.
    std::optional<PublishedFile> previous;
    // A deletion not to be made in this publish: a page left on the server refers to the file.
    bool heldBack = false;
};

// A file left as it is on the server, and why.
struct KeptOnServer
{
    QString path;
    QString detail;

    bool operator==(const KeptOnServer &) const = default;
};

struct PublishPlan
{
    // In the order that keeps the live site whole: collections, then pictures and stylesheets, then
    // pages (each after the pages it links to that the server does not hold yet), then deletions
    // of pages, then of the rest.
    QList<PublishAction> actions;
    QList<KeptOnServer> kept;
    // The manifest's entries that hold whatever the actions do: files unchanged, kept, or found to
    // have arrived in a publish broken off.
    QHash<QString, PublishedFile> carried;
    // The local files that the server holds as they are here already.
    QSet<QString> upToDate;
    // Why nothing may be done, when so.
    std::optional<QString> refusal;

    int count(PublishAction::Kind kind) const;
};

struct PlanOptions
{
    // Overwrite and delete files changed on the server since the last publish.
    bool force = false;
    // A publish that would delete more files than this is refused whole.
    int maxDeletes = 256;
    // False to delete nothing, as when some pages could not be exported.
    bool deletions = true;
};

// The files whose content must be fetched and hashed before planning: uploads that a publish broken
// off may have finished, and published files that the server's tags or dates do not show to be
// unchanged (no tags, or another tag: written again, perhaps with the same bytes).
QSet<QString> filesToCompare(const QList<LocalFile> &local, const PublishManifest &manifest,
                             const ServerState &server);

// What to do to make the server hold the local files, given what the last publish left (the
// manifest) and what the server holds now. Never touches a file the manifest does not name, nor one
// changed on the server since, unless forced; forced, it replaces such a file of the site's own
// paths but never deletes one the manifest does not name. A file the manifest does not name that
// holds the site's bytes is taken as published.
PublishPlan planPublish(const QList<LocalFile> &local, const PublishManifest &manifest,
                        const ServerState &server, const PlanOptions &options);

// Whether the path is a web page, which is uploaded after what it refers to.
bool isWebPage(const QString &path);

// The files, by index, grouped so that each group refers only to itself and to groups before it:
// the strongly connected components of `references` (each file's list of the files it refers to),
// in the order Tarjan's walk finds them (every group after the groups it refers to), each sorted.
QList<QList<int>> referenceGroups(const QList<QList<int>> &references);
