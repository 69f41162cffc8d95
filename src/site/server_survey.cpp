/*
 * Surveys the server in three steps, each started by the one before. start() fetches the manifest,
 * and manifestRead() hands every path that the site holds now or that the manifest names to a
 * ServerListing. listed() then fetches the files that filesToCompare picks, at most m_connections
 * at a time, and hashes each with SHA-256. A failure in any step goes through fail(), which emits
 * failed only once; finished follows the last hash.
 */
#include "site/server_survey.h"

#include "site/server_listing.h"
#include "site/webdav_client.h"

#include <QCryptographicHash>

// m_files is held by reference, so the list passed in must outlive the survey.
ServerSurvey::ServerSurvey(WebDavClient &client, const QList<LocalFile> &files, int connections,
                           QObject *parent)
    : QObject(parent), m_client(client), m_files(files), m_connections(qMax(1, connections)),
      m_listing(new ServerListing(client, connections, this))
{
    connect(m_listing, &ServerListing::failed, this,
            [this](const QString &reason) { fail(reason); });
    connect(m_listing, &ServerListing::finished, this, &ServerSurvey::listed);
}

void ServerSurvey::start()
{
    m_running = true;
    m_client.get(PublishManifestName, [this](const DavAnswer &answer) { manifestRead(answer); });
}

void ServerSurvey::fail(const QString &reason)
{
    if (!m_running)
        return;
    m_running = false;
    emit failed(reason);
}

void ServerSurvey::manifestRead(const DavAnswer &answer)
{
    // No manifest, or the empty resource that a server makes where a publish locked the name of a
    // manifest not written yet.
    if (answer.status != 404 && !(answer.succeeded() && answer.body.isEmpty())) {
        if (!answer.succeeded())
            return fail(describeFailure(answer, m_client.site()));
        const std::optional<PublishManifest> manifest = manifestFromBytes(answer.body);
        if (!manifest)
            return fail(QStringLiteral("%1 on the server is not a manifest of Quorvane's; move it "
                                       "away to publish here")
                            .arg(m_client.urlOf(PublishManifestName).toString()));
        m_manifest = *manifest;
    }
    // Both a real manifest and the empty placeholder give the condition for replacing it; after a
    // 404 the default NoFile condition stays.
    if (answer.status != 404)
        m_manifestCondition = conditionOfAnswer(answer);
    // Only what the site holds now or held before is asked about.
    QSet<QString> paths;
    for (const LocalFile &file : m_files)
        paths.insert(file.path);
    for (auto file = m_manifest.files.cbegin(); file != m_manifest.files.cend(); ++file)
        paths.insert(file.key());
    for (auto file = m_manifest.pending.cbegin(); file != m_manifest.pending.cend(); ++file)
        paths.insert(file.key());
    m_listing->start(paths);
}

void ServerSurvey::listed()
{
    m_server = m_listing->server();
    for (const QString &path : filesToCompare(m_files, m_manifest, m_server))
        m_toCompare << path;
    // Sorted so that the files are fetched in path order.
    m_toCompare.sort();
    compareNext();
}

void ServerSurvey::compareNext()
{
    if (!m_running)
        return;
    // With nothing to compare, finished is emitted right after the listing.
    if (m_toCompare.isEmpty() && m_underWay == 0) {
        m_running = false;
        emit finished();
        return;
    }
    while (!m_toCompare.isEmpty() && m_underWay < m_connections) {
        const QString path = m_toCompare.takeFirst();
        ++m_underWay;
        m_client.get(path, [this, path](const DavAnswer &answer) {
            --m_underWay;
            if (!m_running)
                return;
            // Only a refused login ends the survey here.
            if (answer.status == 401)
                return fail(describeFailure(answer, m_client.site()));
            // A file that cannot be fetched stays uncompared, and so is taken as changed.
            if (answer.succeeded())
                m_server.files[path].hash =
                    QCryptographicHash::hash(answer.body, QCryptographicHash::Sha256).toHex();
            compareNext();
        });
    }
}
