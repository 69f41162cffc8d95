/*
 * Carries out a publish plan through the WebDAV client, with at most the given number of requests
 * in flight. runActions finds waiting actions that mayStart allows and startAction sends each one.
 * answered sorts the reply, lookAgain re-reads a file after a failed condition, and ended records
 * the outcome and calls runActions again, so each reply moves the plan on. m_states, one entry per
 * action, is the record they all share. m_underWay counts the requests out, and the run ends when
 * that count is zero and nothing more can start.
 */
#include "site/publish_actions.h"

#include "site/webdav_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// How far past the first waiting action a scan looks for one that is ready: enough to keep every
// connection busy, without walking a long plan at each answer.
constexpr int ScanWindow = 256;

const QString ChangedOnServer = QStringLiteral("changed on the server since the last publish");

bool isFileAction(const PublishAction &action)
{
    // Only collection creations are not counted: they take no part in progress.
    return action.kind != PublishAction::Kind::MakeCollection;
}

} // namespace

// Only a reference to the plan is kept, so the plan must outlive this object. A connection count
// below 1 becomes 1, since otherwise nothing could ever start.
PublishActions::PublishActions(WebDavClient &client, const QString &folder, const PublishPlan &plan,
                               int connections, const std::function<bool(int)> &betweenActions,
                               QObject *parent)
    : QObject(parent), m_client(client), m_folder(folder), m_plan(plan),
      m_connections(qMax(1, connections)), m_betweenActions(betweenActions),
      m_states(plan.actions.size(), State::Waiting), m_triedAgain(plan.actions.size(), false)
{
    m_files = int(std::count_if(plan.actions.cbegin(), plan.actions.cend(), isFileAction));
}

void PublishActions::start()
{
    runActions();
}

void PublishActions::stop()
{
    m_stopped = true;
}

// Returns false and leaves the action Waiting while a prerequisite is still open. When a
// prerequisite failed, was not done or, for a deletion, was kept, it marks the action NotDone
// instead, and later scans pass it by.
bool PublishActions::mayStart(int index)
{
    const PublishAction &action = m_plan.actions.at(index);
    const auto notDone = [&] {
        m_states[index] = State::NotDone;
        return false;
    };
    const auto settled = [](State state) {
        return state == State::Succeeded || state == State::Found || state == State::Kept;
    };
    // A page kept on the server while the publish ran may link to any file deleted: its links
    // there were not read.
    if (action.heldBack || (action.kind == PublishAction::Kind::Delete && m_pageLeft))
        return notDone();
    // The first action named in `after` that is still waiting or running makes this one wait.
    for (const int before : action.after) {
        const State state = m_states.at(before);
        // A page kept rather than deleted still links to the pages deleted after it.
        if (state == State::Failed || state == State::NotDone ||
            (state == State::Kept && action.kind == PublishAction::Kind::Delete))
            return notDone();
        if (!settled(state))
            return false;
    }
    // m_settled only moves forward, because a settled state never changes back, so each call
    // resumes from where the last one stopped. For example, with afterAllBefore 5 and actions 0 to
    // 4 settled, m_settled reaches 5 and the action may start.
    if (action.afterAllBefore > 0) {
        while (m_settled < m_states.size() && settled(m_states.at(m_settled)))
            ++m_settled;
        if (m_settled >= action.afterAllBefore)
            return true;
        // The first unsettled action decides: if it failed or was not done, the prefix can never
        // be fully settled.
        const State state = m_states.at(m_settled);
        if (state == State::Failed || state == State::NotDone)
            return notDone();
        return false;
    }
    return true;
}

void PublishActions::runActions()
{
    // Actions wait only for earlier ones, so a scan from the first one waiting finds the ready
    // ones.
    while (m_nextWaiting < m_states.size() && m_states.at(m_nextWaiting) != State::Waiting)
        ++m_nextWaiting;
    const auto scan = [this](int end) {
        for (int i = m_nextWaiting;
             i < qMin(end, int(m_states.size())) && !m_stopped && m_underWay < m_connections; ++i) {
            if (m_states.at(i) == State::Waiting && mayStart(i))
                startAction(i, m_plan.actions.at(i).condition);
        }
    };
    // A window of 256 comes first. Only when nothing at all is in flight is the rest of the plan
    // scanned, so a ready action far down the plan is still started before the run ends.
    scan(m_nextWaiting + ScanWindow);
    if (m_underWay == 0)
        scan(int(m_states.size()));
    // Whoever hears of the progress may handle events, and so the end of another action, before
    // this returns: the end is wrapped up once.
    if (m_underWay > 0 || m_over)
        return;
    m_over = true;
    // Nothing under way and nothing more to start: what is left waiting is not done.
    for (int i = 0; i < m_states.size(); ++i) {
        // Actions that mayStart already marked NotDone get their error line here too; collection
        // creations are marked but print nothing.
        if (m_states.at(i) != State::Waiting && m_states.at(i) != State::NotDone)
            continue;
        m_states[i] = State::NotDone;
        const PublishAction &action = m_plan.actions.at(i);
        if (action.kind == PublishAction::Kind::Upload)
            emit line(QStringLiteral("%1: error: not uploaded; the next publish does it")
                          .arg(action.path));
        else if (action.kind == PublishAction::Kind::Delete)
            emit line(QStringLiteral("%1: error: not deleted; the next publish does it")
                          .arg(action.path));
    }
    emit finished();
}

// The request is counted before it is sent, and answered's decrement balances it. After a 412,
// condition comes from the server's new answer rather than from the plan.
void PublishActions::startAction(int index, const RequestCondition &condition)
{
    m_states[index] = State::Running;
    ++m_underWay;
    const PublishAction &action = m_plan.actions.at(index);
    const auto done = [this, index](const DavAnswer &answer) { answered(index, answer); };
    switch (action.kind) {
    case PublishAction::Kind::MakeCollection:
        m_client.makeCollection(action.path, done);
        break;
    case PublishAction::Kind::Upload: {
        QFile file(QDir(m_folder).filePath(action.path));
        if (!file.open(QIODevice::ReadOnly)) {
            // The count is taken back before ended, because ended calls runActions, which reads
            // it.
            --m_underWay;
            ended(index, State::Failed,
                  QStringLiteral("cannot read the exported file: %1").arg(file.errorString()));
            return;
        }
        m_client.put(action.path, file.readAll(), condition, done);
        break;
    }
    case PublishAction::Kind::Delete:
        m_client.remove(action.path, condition, done);
        break;
    }
}

void PublishActions::answered(int index, const DavAnswer &answer)
{
    --m_underWay;
    const PublishAction &action = m_plan.actions.at(index);
    // A collection already there (405) or a file already gone (404) counts as done, so a rerun
    // after a partial publish goes through.
    if (answer.succeeded() ||
        (action.kind == PublishAction::Kind::MakeCollection && answer.status == 405) ||
        (action.kind == PublishAction::Kind::Delete && answer.status == 404))
        return ended(index, State::Succeeded);
    // A 412 means the request's condition on the server's copy failed: the file is fetched and
    // compared before it is called changed.
    if (answer.status == 412)
        return lookAgain(index);
    // Once the server is in trouble or refuses the sign-in, nothing new starts; requests already
    // in flight still end.
    if (answer.serverTrouble() || answer.status == 401)
        m_stopped = true;
    QString detail = describeFailure(answer, m_client.site());
    // Sent but not answered: the server may carry it out yet.
    if (answer.silence == DavAnswer::Silence::NoAnswer ||
        answer.silence == DavAnswer::Silence::Stopped) {
        if (action.kind == PublishAction::Kind::Upload)
            detail += QStringLiteral("; the next publish checks whether it arrived");
        else if (action.kind == PublishAction::Kind::Delete)
            detail += QStringLiteral("; the next publish deletes it if it is still there");
    }
    ended(index, State::Failed, detail);
}

void PublishActions::lookAgain(int index)
{
    // The GET counts as under way, so runActions cannot wrap the run up while it is out.
    ++m_underWay;
    const PublishAction &action = m_plan.actions.at(index);
    m_client.get(action.path, [this, index](const DavAnswer &answer) {
        --m_underWay;
        const PublishAction &action = m_plan.actions.at(index);
        const bool deletion = action.kind == PublishAction::Kind::Delete;
        const QString changed =
            deletion ? ChangedOnServer + QStringLiteral("; not deleted") : ChangedOnServer;
        if (deletion && answer.status == 404)
            return ended(index, State::Succeeded);
        // Not looked at (no answer, the publish stopped): nothing is known of a change.
        if (answer.status == 0) {
            m_stopped = true;
            return ended(index, State::Failed, describeFailure(answer, m_client.site()));
        }
        if (!answer.succeeded())
            return ended(index, State::Kept, changed);
        const QByteArray hash =
            QCryptographicHash::hash(answer.body, QCryptographicHash::Sha256).toHex();
        // The server already holds exactly the bytes to upload, so the server's tag and date go
        // into m_found and nothing is sent.
        if (!deletion && hash == action.hash) {
            m_found.insert(action.path,
                           {action.size, action.hash, answer.etag, answer.lastModified});
            return ended(index, State::Found);
        }
        // If the server still holds what the last publish put there, only its tag changed, and the
        // action is sent once more on the new tag. m_triedAgain allows a single retry, so a second
        // 412 ends as Kept.
        const bool asPublished = action.previous && hash == action.previous->hash;
        if (!asPublished || m_triedAgain.at(index) || m_stopped)
            return ended(index, State::Kept,
                         action.previous ? changed
                                         : QStringLiteral("on the server already and not "
                                                          "published by Quorvane; left as it is"));
        m_triedAgain[index] = true;
        startAction(index, conditionOfAnswer(answer));
    });
}

void PublishActions::ended(int index, State state, const QString &detail)
{
    m_states[index] = state;
    // m_ended counts every action that ended, and it is what betweenActions receives.
    ++m_ended;
    const PublishAction &action = m_plan.actions.at(index);
    const QString shown = action.kind == PublishAction::Kind::MakeCollection
                              ? action.path + QLatin1Char('/')
                              : action.path;
    switch (state) {
    case State::Succeeded:
        if (action.kind == PublishAction::Kind::Upload)
            emit line(QStringLiteral("upload ") + action.path);
        else if (action.kind == PublishAction::Kind::Delete)
            emit line(QStringLiteral("delete ") + action.path);
        break;
    case State::Found:
        break;
    case State::Kept:
        emit line(QStringLiteral("%1: kept: %2").arg(shown, detail));
        // A kept web page stops every later deletion through mayStart.
        m_pageLeft = m_pageLeft || isWebPage(action.path);
        break;
    default:
        emit line(QStringLiteral("%1: error: %2").arg(shown, detail));
        break;
    }
    if (isFileAction(action))
        emit progress(++m_filesEnded, m_files);
    // A false from betweenActions returns without running runActions. m_over then stops any later
    // runActions from emitting finished().
    if (m_betweenActions && !m_betweenActions(m_ended)) {
        m_over = true;
        return emit brokenOff();
    }
    runActions();
}
