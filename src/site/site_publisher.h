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
    // false breaks the publish off there as a crash or a lost machine would, sending nothing more
    // and writing no manifest. Tests make the server fail between actions with it.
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
    // The files of the site that the server now holds as they are here.
    int published = 0;
    int uploaded = 0;
    int deleted = 0;
    int kept = 0;
    int failed = 0;
    // What the publish said, line by line, as `line` gave it.
    QStringList lines;
};

// Publishes an exported site's folder to a WebDAV collection: reads the manifest the last publish
// left there and lists the server, plans, writes the manifest with the uploads about to be made (so
// that a publish broken off is completed by the next), carries out the plan with several requests
// at once in its order, and writes the manifest of what the server now holds.
class SitePublisher : public QObject
{
    Q_OBJECT
public:
    SitePublisher(const QString &folder, const QList<LocalFile> &files, const QUrl &site,
                  const PublishOptions &options, QObject *parent = nullptr);
    ~SitePublisher() override;

    void setCredentials(const QString &user, const QString &password);
    void start();
    // Starts nothing more; what is under way ends, the manifest is written, and the publish ends
    // as Cancelled.
    void cancel();
    bool running() const { return m_running; }
    const PublishReport &report() const { return m_report; }

signals:
    // "upload PATH", "delete PATH", "PATH: kept: DETAIL" or "PATH: error: DETAIL".
    void line(const QString &text);
    void progress(int done, int total);
    void finished();

private:
    enum class ActionState
    {
        Waiting,
        Running,
        Succeeded,
        Kept,
        Failed,
        NotDone,
    };

    void say(const QString &text);
    void fail(const QString &reason);
    void finish(PublishReport::Status status);
    bool refused(const DavAnswer &answer);
    QString failureOf(const DavAnswer &answer) const;

    void plan();
    void writeIntent();
    void runActions();
    void startAction(int index);
    void actionEnded(int index, ActionState state, const QString &detail = {});
    bool mayStart(int index);
    void refreshTags();
    void writeManifest();

    QString m_folder;
    QList<LocalFile> m_files;
    PublishOptions m_options;
    WebDavClient *m_client;
    ServerSurvey *m_survey;
    PublishReport m_report;
    bool m_running = false;
    bool m_cancelled = false;
    // A failure of the server or of the way there: nothing more is started.
    bool m_stopped = false;

    PublishManifest m_manifest;
    RequestCondition m_manifestCondition{RequestCondition::Kind::NoFile, {}};
    ServerState m_server;
    int m_underWay = 0;

    PublishPlan m_plan;
    QList<ActionState> m_states;
    int m_nextWaiting = 0;
    bool m_wrappingUp = false;
    // All actions before this one succeeded or were kept.
    int m_settled = 0;
    int m_ended = 0;
};
