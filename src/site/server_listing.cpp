/*
 * Lists only the server collections that lie on the way to the requested files, starting at the
 * site's own, and fills a ServerState with collections and with the files' sizes, tags and times.
 * start() maps each folder to its files and to the folders right below it. next() keeps up to
 * m_connections requests in flight from a queue, and each answer queues more through wantBelow, or
 * one Depth 0 request per file for a collection answered with 405. The first failure stops the
 * walk and emits failed once; an empty queue with nothing under way emits finished.
 */
#include "site/server_listing.h"

#include "site/publish_manifest.h"
#include "site/webdav_client.h"
#include "site/webdav_listing.h"

namespace {

// "a/b/c.html" gives "a/b"; a path with no slash gives the empty string, which names the site's
// own collection.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString joined(const QString &collection, const QString &name)
{
    return collection.isEmpty() ? name : collection + QLatin1Char('/') + name;
}

} // namespace

// At least one request may run at once, even when `connections` is zero or negative.
ServerListing::ServerListing(WebDavClient &client, int connections, QObject *parent)
    : QObject(parent), m_client(client), m_connections(qMax(1, connections))
{}

void ServerListing::start(const QSet<QString> &files)
{
    m_running = true;
    // For "a/b/c.html" the loop files c.html under "a/b", then records "a/b" below "a" and "a"
    // below "", so every folder is reached from the site's own.
    QHash<QString, QSet<QString>> below;
    for (const QString &file : files) {
        QString folder = folderOf(file);
        m_filesIn[folder] << file;
        for (; !folder.isEmpty(); folder = folderOf(folder))
            below[folderOf(folder)].insert(folder);
    }
    for (auto folders = below.cbegin(); folders != below.cend(); ++folders) {
        QStringList sorted(folders->cbegin(), folders->cend());
        sorted.sort();
        m_collectionsIn.insert(folders.key(), sorted);
    }
    m_queue << Request{QString(), true};
    next();
}

void ServerListing::fail(const QString &reason)
{
    if (!m_running)
        return;
    m_running = false;
    emit failed(reason);
}

void ServerListing::next()
{
    if (!m_running)
        return;
    while (!m_queue.isEmpty() && m_underWay < m_connections) {
        const Request request = m_queue.takeFirst();
        ++m_underWay;
        // An answer that arrives after a failure only frees its slot. Any other answer is handled
        // and then refills the queue.
        const auto answered = [this, request](const DavAnswer &answer) {
            --m_underWay;
            if (!m_running)
                return;
            if (request.collection)
                collectionListed(request.path, answer);
            else
                fileAsked(request.path, answer);
            next();
        };
        if (request.collection)
            m_client.list(request.path, answered);
        else
            m_client.properties(request.path, answered);
    }
    // Reached when the last answer queued nothing new, which ends the walk.
    if (m_running && m_queue.isEmpty() && m_underWay == 0) {
        m_running = false;
        emit finished();
    }
}

void ServerListing::wantBelow(const QString &collection, const QSet<QString> &present, bool all)
{
    // With `all` false, only the collections that the listing showed are queued. Those the server
    // lacks are never asked for, as they cannot hold the files.
    for (const QString &below : m_collectionsIn.value(collection)) {
        if (all || present.contains(below))
            m_queue << Request{below, true};
    }
}

void ServerListing::collectionListed(const QString &collection, const DavAnswer &answer)
{
    if (answer.status == 404) {
        // Not there, nor anything below it; the site's own is made by the publish.
        if (collection.isEmpty())
            m_server.rootExists = false;
        return;
    }
    // A 405 collection counts as present. Its own files are asked about one by one, and every
    // wanted folder below it is listed, since no listing showed which of them exist.
    if (answer.status == 405) {
        m_unlisted.insert(collection);
        if (!collection.isEmpty())
            m_server.collections.insert(collection);
        for (const QString &file : m_filesIn.value(collection))
            m_queue << Request{file, false};
        wantBelow(collection, {}, true);
        return;
    }
    // A success other than 207 means the path is there but is not listed as a WebDAV collection.
    if (answer.status != 207) {
        if (answer.succeeded())
            return fail(QStringLiteral("%1 is no WebDAV collection: the server does not list it")
                            .arg(m_client.urlOf(collection, true).toString()));
        return fail(describeFailure(answer, m_client.site()));
    }
    const std::optional<QList<ListedResource>> resources =
        listedResources(answer.body, m_client.urlOf(collection, true).path());
    if (!resources)
        return fail(QStringLiteral("the server's listing of %1 cannot be read")
                        .arg(m_client.urlOf(collection, true).toString()));
    QSet<QString> present;
    for (const ListedResource &resource : *resources) {
        // Entries that are not site paths are skipped, and the manifest is never counted among the
        // files.
        if (!isSitePath(resource.path))
            continue;
        const QString path = joined(collection, resource.path);
        if (resource.collection) {
            m_server.collections.insert(path);
            present.insert(path);
        } else if (path != PublishManifestName) {
            m_server.files.insert(path, {resource.size, resource.etag, resource.lastModified, {}});
        }
    }
    wantBelow(collection, present, false);
}

void ServerListing::fileAsked(const QString &path, const DavAnswer &answer)
{
    if (answer.status == 404)
        return;
    if (answer.status != 207)
        return fail(describeFailure(answer, m_client.site()));
    const QString collection = folderOf(path);
    const std::optional<QList<ListedResource>> resources =
        listedResources(answer.body, m_client.urlOf(collection, true).path());
    if (!resources)
        return fail(QStringLiteral("the server's answer about %1 cannot be read")
                        .arg(m_client.urlOf(path).toString()));
    for (const ListedResource &resource : *resources) {
        if (!resource.collection && joined(collection, resource.path) == path)
            m_server.files.insert(path, {resource.size, resource.etag, resource.lastModified, {}});
    }
}
