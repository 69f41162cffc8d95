#pragma once

#include "site/publish_plan.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class WebDavClient;
struct DavAnswer;

// What the server holds of some files of the site: the collections that hold them, from the
// site's own down, each listed with PROPFIND Depth 1 once the one above is found. A collection
// whose listing the server answers with 405 Method Not Allowed is there, yet cannot be listed so:
// Apache does that to every request for a folder that holds its DirectoryIndex page when Dav is on
// in the same folder (mod_dir hands the request on to the page, which takes no PROPFIND). Its
// files are then asked about one by one with Depth 0, which any WebDAV server answers, and the
// collections below it are listed as any other. Reads only; several requests at once.
class ServerListing : public QObject
{
    Q_OBJECT
public:
    ServerListing(WebDavClient &client, int connections, QObject *parent = nullptr);

    // Lists the collections that hold `files` (paths relative to the site).
    void start(const QSet<QString> &files);
    const ServerState &server() const { return m_server; }
    // The collections that could not be listed whole, whose files were asked about one by one.
    const QSet<QString> &unlisted() const { return m_unlisted; }

signals:
    void finished();
    // The server refused or failed a request: why, naming it.
    void failed(const QString &reason);

private:
    struct Request
    {
        QString path;
        bool collection = true;
    };

    void next();
    void collectionListed(const QString &collection, const DavAnswer &answer);
    void fileAsked(const QString &path, const DavAnswer &answer);
    // Queues the listings of the collections wanted right below `collection`.
    void wantBelow(const QString &collection, const QSet<QString> &present, bool all);
    void fail(const QString &reason);

    WebDavClient &m_client;
    int m_connections;
    bool m_running = false;
    ServerState m_server;
    QSet<QString> m_unlisted;
    // The files asked about, by the collection that holds them ("" for the site's own).
    QHash<QString, QStringList> m_filesIn;
    // The collections to list, by the one above them.
    QHash<QString, QStringList> m_collectionsIn;
    QList<Request> m_queue;
    int m_underWay = 0;
};
