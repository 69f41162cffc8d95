#pragma once

#include "site/publish_manifest.h"
#include "site/publish_plan.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class ManifestWriter;
class PublishActions;
class PublishLock;
class ServerListing;
class ServerSurvey;
class WebDavClient;
struct DavAnswer;

struct PublishOptions
{
    // Plan and say what would be done, changing nothing on the server.
    bool dryRun = false;
    PlanOptions plan;
    // How many requests run at once, each on a connection of its own, kept alive.
    int connections = 6;
    // Called after each action ends and before the next starts, with the number ended: returning
    // false breaks the publish off there as a crash or a lost machine would, sending nothing more,
    // writing no manifest and leaving the site's lock to the next publish. Tests make the server
    // fail between actions with it.
    std::function<bool(int ended)> betweenActions;
};

struct PublishReport
{
    enum class Status
    {
        Published, // every file is on the server as it is here
        Partly,    // some files were kept, failed or not done; the next publish completes it
        Failed,    // nothing could be done: the server unreachable, credentials refused...
        Cancelled, // stopped by the user, whole and resumable
        BrokenOff, // stopped by betweenActions
    };
    Status status = Status::Failed;
    // Why nothing could be done, for Failed.
    QString reason;
    // The server asked for a user name and password, and none was given.
    bool credentialsWanted = false;
    // The server refused the user name and password given.
    bool credentialsRefused = false;
    // The files of the site that the server holds as they are here once the publish ends: those
    // uploaded and those found there so already. (For a dry run, those it would hold.)
    int published = 0;
    int uploaded = 0;
    int deleted = 0;
    int kept = 0;
    int failed = 0;
    int warnings = 0;
    // What the publish said, line by line, as `line` gave it.
    QStringList lines;
};

// Publishes an exported site's folder to a WebDAV collection: takes the site's lock (see
// PublishLock), reads the manifest the last publish left there and what the server holds, plans
// (ordering the deletions of pages by the links of the server's copies, and holding back those of
// the files a page kept there links to), writes the manifest with
// the uploads about to be made (so that a publish broken off is completed by the next), carries
// out the plan (see PublishActions), and writes the manifest of what the server now holds (see
// ManifestWriter), then lets the lock go.
class SitePublisher : public QObject
{
    Q_OBJECT
public:
    SitePublisher(const QString &folder, const QList<LocalFile> &files, const QUrl &site,
                  const PublishOptions &options, QObject *parent = nullptr);
    ~SitePublisher() override;

    void setCredentials(const QString &user, const QString &password);
    void start();
    // Starts nothing more; the transfers under way are ended at once, the manifest is written, and
    // the publish ends as Cancelled within a second or two, whether the server answers or not.
    void cancel();
    bool running() const { return m_running; }
    const PublishReport &report() const { return m_report; }

signals:
    // "upload PATH", "delete PATH", "PATH: kept: DETAIL", "PATH: error: DETAIL" or
    // "URL: warning: DETAIL".
    void line(const QString &text);
    // Uploads and deletions ended, of all there are to make.
    void progress(int done, int total);
    void finished();

private:
    void say(const QString &text);
    void fail(const QString &reason);
    void finish(PublishReport::Status status);
    void makeSiteCollection(const std::function<void()> &then);

    void survey();
    void plan();
    // The plan made and its deletions ordered: carries it out, or says it for a dry run.
    void planned();
    // Writes the intent where there are uploads, then runs the actions.
    void carryOut();
    void writeIntent();
    void runActions();
    void refreshTags();
    void writeManifest();
    void actionsBrokenOff();

    QString m_folder;
    QList<LocalFile> m_files;
    PublishOptions m_options;
    WebDavClient *m_client;
    PublishLock *m_lock;
    ServerSurvey *m_survey;
    ManifestWriter *m_manifestWriter;
    PublishActions *m_actions = nullptr;
    ServerListing *m_tags = nullptr;
    PublishReport m_report;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_collectionMade = false;
    // The outcome is being recorded: the manifest written, the lock let go.
    bool m_recording = false;

    PublishManifest m_manifest;
    ServerState m_server;
    PublishPlan m_plan;
    // The manifest as the plan leaves it before any action: what the outcome is applied to.
    PublishManifest m_planned;
};
