#pragma once

#include "site/publish_manifest.h"
#include "site/publish_plan.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class WebDavClient;
struct DavAnswer;

// What the server holds before a publish: the manifest the last publish left there (with the
// condition that guards replacing it), a listing of the site's collections that hold its files now
// or held them before, and the content hashes of the files the plan cannot judge by their tags
// (see filesToCompare). Reads only; several requests at once.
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
    // Whether the answer failed the survey.
    bool refused(const DavAnswer &answer);
    void finish();
    // Lists the folders above the file when the server is read.
    void wantFoldersOf(const QString &path);
    void manifestRead(const DavAnswer &answer);
    void listNext();
    void collectionListed(const QString &collection, const DavAnswer &answer);
    void compareNext();

    WebDavClient &m_client;
    const QList<LocalFile> &m_files;
    int m_connections;
    bool m_running = false;

    PublishManifest m_manifest;
    RequestCondition m_manifestCondition{RequestCondition::Kind::NoFile, {}};
    ServerState m_server;
    QSet<QString> m_wantedCollections;
    QStringList m_toList;
    QStringList m_toCompare;
    int m_underWay = 0;
};
