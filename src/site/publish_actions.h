#pragma once

#include "site/publish_manifest.h"
#include "site/publish_plan.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class WebDavClient;
struct DavAnswer;

// Carries out the actions of a publish plan, several at once in the plan's order: each starts once
// the actions it waits for have succeeded, and is not done when one of them failed (or, for a
// deletion, was kept: a page still there that may link to this one). A deletion the plan holds
// back is not done, nor is any once a page was kept on the server meanwhile, as its links there
// are not known. A failure of the server or of the way there starts nothing more. An upload or
// deletion whose condition fails is looked at again before the file is called changed: a file that
// holds what is being uploaded is as good as uploaded, and one that still holds what was published
// (written again with the same bytes, so with a new entity tag) is replaced or deleted on the
// condition of its new tag.
class PublishActions : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Waiting,
        Running,
        Succeeded,
        // An upload whose file the server holds already, byte for byte.
        Found,
        Kept,
        Failed,
        NotDone,
    };

    PublishActions(WebDavClient &client, const QString &folder, const PublishPlan &plan,
                   int connections, const std::function<bool(int ended)> &betweenActions,
                   QObject *parent = nullptr);

    void start();
    // Starts nothing more; what is under way ends.
    void stop();
    const QList<State> &states() const { return m_states; }
    // What the server said of the files found as they are uploaded.
    const QHash<QString, PublishedFile> &found() const { return m_found; }

signals:
    // "upload PATH", "delete PATH", "PATH: kept: DETAIL" or "PATH: error: DETAIL".
    void line(const QString &text);
    // Uploads and deletions ended, of all of them.
    void progress(int done, int total);
    // Every action ended or not done.
    void finished();
    // betweenActions said to stop: nothing more is sent.
    void brokenOff();

private:
    bool mayStart(int index);
    void runActions();
    void startAction(int index, const RequestCondition &condition);
    void answered(int index, const DavAnswer &answer);
    void lookAgain(int index);
    void ended(int index, State state, const QString &detail = {});

    WebDavClient &m_client;
    QString m_folder;
    const PublishPlan &m_plan;
    int m_connections;
    std::function<bool(int)> m_betweenActions;
    QList<State> m_states;
    QList<bool> m_triedAgain;
    QHash<QString, PublishedFile> m_found;
    bool m_stopped = false;
    bool m_over = false;
    // A page was kept on the server, changed there since it was listed: no more deletions.
    bool m_pageLeft = false;
    int m_underWay = 0;
    int m_nextWaiting = 0;
    // All actions before this one succeeded or were kept.
    int m_settled = 0;
    int m_ended = 0;
    int m_filesEnded = 0;
    int m_files = 0;
};
