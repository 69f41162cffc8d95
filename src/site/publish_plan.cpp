#include "site/publish_plan.h"

#include <algorithm>
#include <functional>

namespace {

QByteArray opaqueTag(const QByteArray &etag)
{
    return etag.startsWith("W/") ? etag.mid(2) : etag;
}

bool isWeak(const QByteArray &etag)
{
    return etag.startsWith("W/");
}

// Whether the server's file is still the one the last publish left there. A weak entity tag is
// compared by its opaque part: a server that marks a file weak while it is fresh (within the
// second of its writing) gives the same tag, strong, a moment later.
bool sameVersion(const PublishedFile &published, const ServerFile &listed)
{
    if (!listed.hash.isEmpty())
        return listed.hash == published.hash;
    if (!published.etag.isEmpty() && !listed.etag.isEmpty())
        return opaqueTag(published.etag) == opaqueTag(listed.etag);
    return listed.size == published.size && !published.lastModified.isEmpty() &&
           listed.lastModified == published.lastModified;
}

// If-Match takes only a strong entity tag; a weak one goes in WebDAV's If header, and a server
// with no tags is asked for the date.
RequestCondition conditionFor(const ServerFile &listed)
{
    if (!listed.etag.isEmpty())
        return {isWeak(listed.etag) ? RequestCondition::Kind::Tagged
                                    : RequestCondition::Kind::Match,
                listed.etag};
    if (!listed.lastModified.isEmpty())
        return {RequestCondition::Kind::UnmodifiedSince, listed.lastModified};
    return {};
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

PublishedFile listedEntry(qint64 size, const QByteArray &hash, const ServerFile &listed)
{
    return {size, hash, listed.etag, listed.lastModified};
}

} // namespace

bool isWebPage(const QString &path)
{
    return path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

int PublishPlan::count(PublishAction::Kind kind) const
{
    return int(std::count_if(actions.cbegin(), actions.cend(),
                             [kind](const PublishAction &action) { return action.kind == kind; }));
}

QSet<QString> filesToCompare(const QList<LocalFile> &local, const PublishManifest &manifest,
                             const ServerState &server)
{
    QHash<QString, const LocalFile *> localByPath;
    for (const LocalFile &file : local)
        localByPath.insert(file.path, &file);
    QSet<QString> paths;
    for (auto pending = manifest.pending.cbegin(); pending != manifest.pending.cend(); ++pending) {
        const auto listed = server.files.constFind(pending.key());
        if (listed == server.files.cend() || listed->size != pending->size)
            continue;
        const auto published = manifest.files.constFind(pending.key());
        // Still the file the manifest names by its tag: the upload never arrived.
        if (published != manifest.files.cend() && !published->etag.isEmpty() &&
            !listed->etag.isEmpty() && sameVersion(*published, *listed))
            continue;
        paths.insert(pending.key());
    }
    for (auto published = manifest.files.cbegin(); published != manifest.files.cend();
         ++published) {
        const auto listed = server.files.constFind(published.key());
        if (listed == server.files.cend() || (!listed->etag.isEmpty() && !published->etag.isEmpty()))
            continue;
        const LocalFile *file = localByPath.value(published.key());
        if (!file || file->hash != published->hash)
            paths.insert(published.key());
    }
    return paths;
}

PublishPlan planPublish(const QList<LocalFile> &local, const PublishManifest &manifest,
                        const ServerState &server, const PlanOptions &options)
{
    PublishPlan plan;
    QList<PublishAction> uploads;
    QList<PublishAction> deletions;
    QHash<QString, const LocalFile *> localByPath;
    for (const LocalFile &file : local)
        localByPath.insert(file.path, &file);

    const auto upload = [&](const LocalFile &file, RequestCondition condition,
                            std::optional<PublishedFile> previous) {
        PublishAction action;
        action.kind = PublishAction::Kind::Upload;
        action.path = file.path;
        action.condition = std::move(condition);
        action.size = file.size;
        action.hash = file.hash;
        action.previous = std::move(previous);
        uploads << action;
    };
    const auto remove = [&](const QString &path, RequestCondition condition,
                            const PublishedFile &previous) {
        if (!options.deletions) {
            plan.carried.insert(path, previous);
            return;
        }
        PublishAction action;
        action.kind = PublishAction::Kind::Delete;
        action.path = path;
        action.condition = std::move(condition);
        action.previous = previous;
        deletions << action;
    };
    const QString changedOnServer = QStringLiteral("changed on the server since the last publish");

    for (const LocalFile &file : local) {
        const auto published = manifest.files.constFind(file.path);
        const bool wasPublished = published != manifest.files.cend();
        const auto pending = manifest.pending.constFind(file.path);
        const auto listed = server.files.constFind(file.path);
        if (listed == server.files.cend()) {
            // New, or published and since removed from the server: either way it goes there
            // only where nothing has appeared meanwhile.
            upload(file, {RequestCondition::Kind::NoFile, {}},
                   wasPublished ? std::optional(*published) : std::nullopt);
        } else if (pending != manifest.pending.cend() && !listed->hash.isEmpty() &&
                   listed->hash == pending->hash) {
            // An upload of a publish broken off arrived.
            const PublishedFile arrived = listedEntry(pending->size, pending->hash, *listed);
            if (pending->hash == file.hash)
                plan.carried.insert(file.path, arrived);
            else
                upload(file, conditionFor(*listed), arrived);
        } else if (wasPublished && sameVersion(*published, *listed)) {
            if (published->hash == file.hash)
                plan.carried.insert(file.path, listedEntry(file.size, file.hash, *listed));
            else
                upload(file, conditionFor(*listed), *published);
        } else if (wasPublished) {
            if (options.force) {
                upload(file, {}, *published);
            } else {
                plan.kept << KeptFile{file.path, changedOnServer};
                plan.carried.insert(file.path, *published);
            }
        } else {
            plan.kept << KeptFile{file.path,
                                  QStringLiteral("on the server already and not published by "
                                                 "Quorvane; left as it is")};
        }
    }

    for (auto published = manifest.files.cbegin(); published != manifest.files.cend();
         ++published) {
        if (localByPath.contains(published.key()))
            continue;
        const auto listed = server.files.constFind(published.key());
        if (listed == server.files.cend())
            continue; // gone already
        if (sameVersion(*published, *listed)) {
            remove(published.key(), conditionFor(*listed), *published);
        } else if (options.force) {
            remove(published.key(), {}, *published);
        } else {
            plan.kept << KeptFile{published.key(), changedOnServer + QStringLiteral("; not deleted")};
            plan.carried.insert(published.key(), *published);
        }
    }
    for (auto pending = manifest.pending.cbegin(); pending != manifest.pending.cend(); ++pending) {
        if (localByPath.contains(pending.key()) || manifest.files.contains(pending.key()))
            continue;
        const auto listed = server.files.constFind(pending.key());
        if (listed != server.files.cend() && !listed->hash.isEmpty() &&
            listed->hash == pending->hash)
            remove(pending.key(), conditionFor(*listed),
                   listedEntry(pending->size, pending->hash, *listed));
    }
    if (deletions.size() > options.maxDeletes) {
        plan.refusal =
            QStringLiteral("the publish would delete %1 files on the server, more than %2; give "
                           "--max-deletes %1 if that is meant")
                .arg(deletions.size())
                .arg(options.maxDeletes);
        plan.actions.clear();
        return plan;
    }

    // Collections first, each after the one it is in.
    QSet<QString> needed;
    for (const PublishAction &action : std::as_const(uploads)) {
        for (QString folder = folderOf(action.path); !folder.isEmpty(); folder = folderOf(folder)) {
            if (server.collections.contains(folder) || needed.contains(folder))
                break;
            needed.insert(folder);
        }
    }
    QStringList collections(needed.cbegin(), needed.cend());
    collections.sort();
    if (!server.rootExists)
        collections.prepend(QString());
    QHash<QString, int> collectionAction;
    for (const QString &folder : std::as_const(collections)) {
        PublishAction action;
        action.kind = PublishAction::Kind::MakeCollection;
        action.path = folder;
        if (!folder.isEmpty()) {
            const auto parent = collectionAction.constFind(folderOf(folder));
            if (parent != collectionAction.cend())
                action.after << *parent;
        }
        collectionAction.insert(folder, int(plan.actions.size()));
        plan.actions << action;
    }

    // Then the uploads, each after what it refers to: a depth-first walk puts a file's references
    // before it. Pictures and stylesheets are walked first, so that they all come before the pages;
    // a reference back to a file already on the walk (pages linking in a circle) is the one
    // ordering that cannot be kept.
    std::stable_sort(uploads.begin(), uploads.end(),
                     [](const PublishAction &a, const PublishAction &b) {
                         return !isWebPage(a.path) && isWebPage(b.path);
                     });
    QHash<QString, int> uploadIndex;
    for (int i = 0; i < uploads.size(); ++i)
        uploadIndex.insert(uploads.at(i).path, i);
    QHash<QString, int> placed;
    QSet<QString> onTheWalk;
    const std::function<void(int)> place = [&](int i) {
        const PublishAction &action = uploads.at(i);
        if (placed.contains(action.path) || onTheWalk.contains(action.path))
            return;
        onTheWalk.insert(action.path);
        const LocalFile *file = localByPath.value(action.path);
        QList<int> after;
        if (const auto folder = collectionAction.constFind(folderOf(action.path));
            folder != collectionAction.cend())
            after << *folder;
        for (const QString &reference : file->references) {
            const auto referenced = uploadIndex.constFind(reference);
            if (referenced == uploadIndex.cend() || reference == action.path)
                continue;
            place(*referenced);
            if (const auto at = placed.constFind(reference); at != placed.cend())
                after << *at;
        }
        onTheWalk.remove(action.path);
        PublishAction ordered = action;
        std::sort(after.begin(), after.end());
        after.erase(std::unique(after.begin(), after.end()), after.end());
        ordered.after = after;
        placed.insert(action.path, int(plan.actions.size()));
        plan.actions << ordered;
    };
    for (int i = 0; i < uploads.size(); ++i)
        place(i);
    // No page goes before every picture and stylesheet is there.
    const auto firstPage = std::find_if(plan.actions.begin(), plan.actions.end(),
                                        [](const PublishAction &action) {
                                            return action.kind == PublishAction::Kind::Upload &&
                                                   isWebPage(action.path);
                                        });
    const int firstPageIndex = int(firstPage - plan.actions.begin());
    for (auto page = firstPage; page != plan.actions.end(); ++page)
        page->afterAllBefore = firstPageIndex;

    // Deletions last, once every upload is there: the pages first, then what they used.
    std::stable_sort(deletions.begin(), deletions.end(),
                     [](const PublishAction &a, const PublishAction &b) {
                         return isWebPage(a.path) && !isWebPage(b.path);
                     });
    const int firstDeletion = int(plan.actions.size());
    int firstOtherDeletion = -1;
    for (PublishAction &action : deletions) {
        if (!isWebPage(action.path) && firstOtherDeletion < 0)
            firstOtherDeletion = int(plan.actions.size());
        action.afterAllBefore = firstOtherDeletion < 0 ? firstDeletion : firstOtherDeletion;
        plan.actions << action;
    }
    return plan;
}
