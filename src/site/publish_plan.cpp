#include "site/publish_plan.h"

#include <algorithm>

namespace {

QByteArray opaqueTag(const QByteArray &etag)
{
    return etag.startsWith("W/") ? etag.mid(2) : etag;
}

bool isWeak(const QByteArray &etag)
{
    return etag.startsWith("W/");
}

// Whether the server's file is known, by its entity tag or else by its size and date, to be the
// one the last publish left there. A weak entity tag is compared by its opaque part: a server that
// marks a file weak while it is fresh (within the second of its writing) gives the same tag,
// strong, a moment later. A different tag says only that the file was written again, perhaps with
// the same bytes, as a copy of the site put back with another program or another publish would.
bool knownUnchanged(const PublishedFile &published, const ServerFile &listed)
{
    if (!published.etag.isEmpty() && !listed.etag.isEmpty())
        return opaqueTag(published.etag) == opaqueTag(listed.etag);
    return listed.size == published.size && !published.lastModified.isEmpty() &&
           listed.lastModified == published.lastModified;
}

// Whether the server's file is still the one the last publish left there: by its content when it
// was fetched to be compared, else as far as its tag or date tell.
bool sameVersion(const PublishedFile &published, const ServerFile &listed)
{
    if (!listed.hash.isEmpty())
        return listed.hash == published.hash;
    return knownUnchanged(published, listed);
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

// 0 for a file that is no home page; for a folder's home page (its index.html), the higher the
// nearer the site's top, whose home page ranks highest.
int homePageRank(const QString &path)
{
    if (path.section(QLatin1Char('/'), -1)
            .compare(QLatin1String("index.html"), Qt::CaseInsensitive) != 0)
        return 0;
    return 1000000 - int(path.count(QLatin1Char('/')));
}

} // namespace

bool isWebPage(const QString &path)
{
    return path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

// Walked with a stack of its own rather than by recursion, so that a long chain of links cannot
// overflow the call stack.
QList<QList<int>> referenceGroups(const QList<QList<int>> &references)
{
    const qsizetype count = references.size();
    QList<int> order(count, -1);
    QList<int> lowest(count, 0);
    QList<bool> onStack(count, false);
    QList<int> stack;
    QList<QList<int>> groups;
    int counter = 0;
    struct Step
    {
        int file;
        int nextReference;
    };
    const auto enter = [&](int file, QList<Step> &walk) {
        order[file] = lowest[file] = counter++;
        stack << file;
        onStack[file] = true;
        walk << Step{file, 0};
    };
    for (int root = 0; root < count; ++root) {
        if (order.at(root) >= 0)
            continue;
        QList<Step> walk;
        enter(root, walk);
        while (!walk.isEmpty()) {
            const int file = walk.last().file;
            if (walk.last().nextReference < references.at(file).size()) {
                const int referenced = references.at(file).at(walk.last().nextReference++);
                if (order.at(referenced) < 0)
                    enter(referenced, walk);
                else if (onStack.at(referenced))
                    lowest[file] = qMin(lowest.at(file), order.at(referenced));
                continue;
            }
            walk.removeLast();
            if (!walk.isEmpty())
                lowest[walk.last().file] = qMin(lowest.at(walk.last().file), lowest.at(file));
            if (lowest.at(file) != order.at(file))
                continue;
            QList<int> group;
            int member = -1;
            do {
                member = stack.takeLast();
                onStack[member] = false;
                group << member;
            } while (member != file);
            std::sort(group.begin(), group.end());
            groups << group;
        }
    }
    return groups;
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
    // A published file whose tag does not tell that it is unchanged is fetched, unless its size
    // tells that it is neither what was published nor what is published now. With no tags, the
    // date (to the second) is trusted only for a file that is left as it is.
    for (auto published = manifest.files.cbegin(); published != manifest.files.cend();
         ++published) {
        const auto listed = server.files.constFind(published.key());
        if (listed == server.files.cend())
            continue;
        const bool tagged = !published->etag.isEmpty() && !listed->etag.isEmpty();
        const LocalFile *file = localByPath.value(published.key());
        const bool leftAsItIs = file && file->hash == published->hash;
        if ((tagged || leftAsItIs) && knownUnchanged(*published, *listed))
            continue;
        if (listed->size < 0 || listed->size == published->size ||
            (file && listed->size == file->size))
            paths.insert(published.key());
    }
    // A file the manifest does not name, where the site has one of the same size: the same bytes
    // are no change (the manifest lost, the site put there by other means), other bytes are kept.
    for (const LocalFile &file : local) {
        if (manifest.files.contains(file.path))
            continue;
        const auto listed = server.files.constFind(file.path);
        if (listed != server.files.cend() && (listed->size < 0 || listed->size == file.size))
            paths.insert(file.path);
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
            if (pending->hash == file.hash) {
                plan.carried.insert(file.path, arrived);
                plan.upToDate.insert(file.path);
            } else {
                upload(file, conditionFor(*listed), arrived);
            }
        } else if (wasPublished && sameVersion(*published, *listed)) {
            if (published->hash == file.hash) {
                plan.carried.insert(file.path, listedEntry(file.size, file.hash, *listed));
                plan.upToDate.insert(file.path);
            } else {
                upload(file, conditionFor(*listed), *published);
            }
        } else if (wasPublished && listed->hash == file.hash) {
            // Put there by other means, byte for byte as it is here: nothing to upload.
            plan.carried.insert(file.path, listedEntry(file.size, file.hash, *listed));
            plan.upToDate.insert(file.path);
        } else if (wasPublished) {
            if (options.force) {
                upload(file, {}, *published);
            } else {
                plan.kept << KeptOnServer{file.path, changedOnServer};
                plan.carried.insert(file.path, *published);
            }
        } else if (listed->hash == file.hash) {
            // Not named by the manifest (lost, emptied, or a site moved to another host) but
            // byte for byte the site's: taken into the manifest as published, nothing to upload.
            plan.carried.insert(file.path, listedEntry(file.size, file.hash, *listed));
            plan.upToDate.insert(file.path);
        } else if (options.force) {
            // Replacing it is what was asked; only the version listed is replaced, so that a
            // change made meanwhile is still caught.
            upload(file, conditionFor(*listed), std::nullopt);
        } else {
            plan.kept << KeptOnServer{
                file.path, QStringLiteral("on the server already and not published by "
                                          "Quorvane; left as it is (move it away on the "
                                          "server, or publish with --force, to replace it)")};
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
            plan.kept << KeptOnServer{published.key(),
                                      changedOnServer + QStringLiteral("; not deleted")};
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
            QStringLiteral("the publish would delete %1 on the server, more than %2; give "
                           "--max-deletes %3 if that is meant")
                .arg(deletions.size() == 1 ? QStringLiteral("1 file")
                                           : QStringLiteral("%1 files").arg(deletions.size()))
                .arg(options.maxDeletes)
                .arg(deletions.size());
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

    // Then the uploads, each after the uploads it refers to of files the server does not hold
    // yet: a file there already, in its old version, is no missing one, and waiting for its new
    // version would only tie pages into circles they are not in (a new page linking back home,
    // home linking to it). Files that refer to each other in a circle (new pages linking to each
    // other) form one group whose order cannot be kept: they wait only for what the group refers
    // to outside itself, and go up together. Pictures and stylesheets are taken first, so that
    // they all come before the pages.
    std::stable_sort(uploads.begin(), uploads.end(),
                     [](const PublishAction &a, const PublishAction &b) {
                         return !isWebPage(a.path) && isWebPage(b.path);
                     });
    QHash<QString, int> uploadIndex;
    for (int i = 0; i < uploads.size(); ++i)
        uploadIndex.insert(uploads.at(i).path, i);
    QList<QList<int>> references(uploads.size());
    for (int i = 0; i < uploads.size(); ++i) {
        for (const QString &reference : localByPath.value(uploads.at(i).path)->references) {
            if (server.files.contains(reference))
                continue;
            const int referenced = uploadIndex.value(reference, -1);
            if (referenced >= 0 && referenced != i)
                references[i] << referenced;
        }
    }
    QList<int> groupOf(uploads.size(), -1);
    QList<int> placed(uploads.size(), -1);
    QList<QList<int>> groups = referenceGroups(references);
    for (int group = 0; group < groups.size(); ++group) {
        // Within a circle, the home pages go last and wait for the rest of it, the site's own
        // last of all: a first publish broken off leaves the way in out rather than leading to
        // pages that are not there yet.
        QList<int> &members = groups[group];
        std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
            return homePageRank(uploads.at(a).path) < homePageRank(uploads.at(b).path);
        });
        for (const int i : members)
            groupOf[i] = group;
        QList<int> placedInGroup;
        for (const int i : members) {
            PublishAction ordered = uploads.at(i);
            if (homePageRank(ordered.path) > 0)
                ordered.after << placedInGroup;
            if (const auto folder = collectionAction.constFind(folderOf(ordered.path));
                folder != collectionAction.cend())
                ordered.after << *folder;
            // A circle it links into is waited for whole: one of its pages alone would lead to
            // the others before they are there.
            for (const int referenced : references.at(i)) {
                const int other = groupOf.at(referenced);
                if (other == group || ordered.after.contains(placed.at(referenced)))
                    continue;
                for (const int member : groups.at(other))
                    ordered.after << placed.at(member);
            }
            std::sort(ordered.after.begin(), ordered.after.end());
            ordered.after.erase(std::unique(ordered.after.begin(), ordered.after.end()),
                                ordered.after.end());
            placed[i] = int(plan.actions.size());
            placedInGroup << placed.at(i);
            plan.actions << ordered;
        }
    }
    // No page goes before every picture and stylesheet is there.
    const auto firstPage =
        std::find_if(plan.actions.begin(), plan.actions.end(), [](const PublishAction &action) {
            return action.kind == PublishAction::Kind::Upload && isWebPage(action.path);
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
