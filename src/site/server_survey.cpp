#include "site/server_survey.h"

#include "site/webdav_client.h"
#include "site/webdav_listing.h"

#include <QCryptographicHash>

ServerSurvey::ServerSurvey(WebDavClient &client, const QList<LocalFile> &files, int connections,
                           QObject *parent)
    : QObject(parent), m_client(client), m_files(files), m_connections(qMax(1, connections))
{}

void ServerSurvey::start()
{
    m_running = true;
    for (const LocalFile &file : m_files)
        wantFoldersOf(file.path);
    m_client.get(PublishManifestName, [this](const DavAnswer &answer) { manifestRead(answer); });
}

void ServerSurvey::fail(const QString &reason)
{
    m_running = false;
    emit failed(reason);
}

bool ServerSurvey::refused(const DavAnswer &answer)
{
    if (answer.succeeded())
        return false;
    fail(describeFailure(answer, m_client.site()));
    return true;
}

void ServerSurvey::finish()
{
    m_running = false;
    emit finished();
}

void ServerSurvey::wantFoldersOf(const QString &path)
{
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1))
        m_wantedCollections.insert(path.left(slash));
}

void ServerSurvey::manifestRead(const DavAnswer &answer)
{
    if (answer.status != 404) {
        if (refused(answer))
            return;
        const std::optional<PublishManifest> manifest = manifestFromBytes(answer.body);
        if (!manifest)
            return fail(QStringLiteral("%1 on the server is not a manifest of Quorvane's; move it "
                                       "away to publish here")
                            .arg(m_client.urlOf(PublishManifestName).toString()));
        m_manifest = *manifest;
        if (!answer.etag.isEmpty())
            m_manifestCondition = {answer.etag.startsWith("W/") ? RequestCondition::Kind::Tagged
                                                                : RequestCondition::Kind::Match,
                                   answer.etag};
        else if (!answer.lastModified.isEmpty())
            m_manifestCondition = {RequestCondition::Kind::UnmodifiedSince, answer.lastModified};
        else
            m_manifestCondition = {};
    }
    // Only the collections that hold files of the site, now or before, are listed.
    for (auto file = m_manifest.files.cbegin(); file != m_manifest.files.cend(); ++file)
        wantFoldersOf(file.key());
    for (auto file = m_manifest.pending.cbegin(); file != m_manifest.pending.cend(); ++file)
        wantFoldersOf(file.key());
    m_toList << QString();
    listNext();
}

void ServerSurvey::listNext()
{
    while (!m_toList.isEmpty() && m_underWay < m_connections) {
        const QString collection = m_toList.takeFirst();
        ++m_underWay;
        m_client.list(collection, [this, collection](const DavAnswer &answer) {
            --m_underWay;
            collectionListed(collection, answer);
        });
    }
}

void ServerSurvey::collectionListed(const QString &collection, const DavAnswer &answer)
{
    if (!m_running)
        return;
    if (collection.isEmpty() && answer.status == 404) {
        m_server.rootExists = false;
    } else if (answer.status == 404) {
        // Removed while being listed: as good as empty.
    } else {
        if (answer.status != 207) {
            if (answer.succeeded())
                return fail(
                    QStringLiteral("%1 is no WebDAV collection: the server does not list it")
                        .arg(m_client.urlOf(collection, true).toString()));
            refused(answer);
            return;
        }
        const std::optional<QList<ListedResource>> resources =
            listedResources(answer.body, m_client.urlOf(collection, true).path());
        if (!resources)
            return fail(QStringLiteral("the server's listing of %1 cannot be read")
                            .arg(m_client.urlOf(collection, true).toString()));
        for (const ListedResource &resource : *resources) {
            if (!isSitePath(resource.path))
                continue;
            const QString path = collection.isEmpty()
                                     ? resource.path
                                     : collection + QLatin1Char('/') + resource.path;
            if (resource.collection) {
                m_server.collections.insert(path);
                if (m_wantedCollections.contains(path))
                    m_toList << path;
            } else if (path != PublishManifestName) {
                m_server.files.insert(path,
                                      {resource.size, resource.etag, resource.lastModified, {}});
            }
        }
    }
    if (m_toList.isEmpty() && m_underWay == 0) {
        for (const QString &path : filesToCompare(m_files, m_manifest, m_server))
            m_toCompare << path;
        compareNext();
        return;
    }
    listNext();
}

void ServerSurvey::compareNext()
{
    if (!m_running)
        return;
    if (m_toCompare.isEmpty() && m_underWay == 0)
        return finish();
    while (!m_toCompare.isEmpty() && m_underWay < m_connections) {
        const QString path = m_toCompare.takeFirst();
        ++m_underWay;
        m_client.get(path, [this, path](const DavAnswer &answer) {
            --m_underWay;
            if (!m_running || (answer.status == 401 && refused(answer)))
                return;
            // A file that cannot be fetched stays uncompared, and so is taken as changed.
            if (answer.succeeded())
                m_server.files[path].hash =
                    QCryptographicHash::hash(answer.body, QCryptographicHash::Sha256).toHex();
            compareNext();
        });
    }
}
