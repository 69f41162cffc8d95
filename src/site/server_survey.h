#pragma once

#include "site/publish_manifest.h"
#include "site/publish_plan.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ServerListing;
class WebDavClient;
struct DavAnswer;

// What the server holds before a publish: the manifest the last publish left there (with the
// condition that guards replacing it), what the server holds of the site's files now and of those
// published before (see ServerListing), and the content hashes of the files the plan cannot judge
// by their tags (see filesToCompare). Reads only; several requests at once.
class ServerSurvey : public QObject
{
    Q_OBJECT
public:
    ServerSurvey(WebDavClient &client, const QList<LocalFile> &files, int connections,
                 QObject *parent = nullptr);

    void start();

    const PublishManifest &manifest() const { return m_manifest; }
    // If-None-Match: * when there is no manifest yet.
    const RequestCondition &manifestCondition() const { return m_manifestCondition; }
    const ServerState &server() const { return m_server; }

signals:
    void finished();
    // Nothing could be read: the server unreachable, the credentials refused, no WebDAV...
    void failed(const QString &reason);

private:
    void fail(const QString &reason);
    void manifestRead(const DavAnswer &answer);
    void listed();
    void compareNext();

    WebDavClient &m_client;
    const QList<LocalFile> &m_files;
    int m_connections;
    bool m_running = false;
    ServerListing *m_listing;

    PublishManifest m_manifest;
    RequestCondition m_manifestCondition{RequestCondition::Kind::NoFile, {}, {}};
    ServerState m_server;
    QStringList m_toCompare;
    int m_underWay = 0;
};
