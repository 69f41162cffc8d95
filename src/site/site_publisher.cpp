#include "site/site_publisher.h"

#include "site/publish_folder.h"
#include "site/server_survey.h"
#include "site/webdav_client.h"
#include "site/webdav_listing.h"

#include <QDir>
#include <QFile>

SitePublisher::SitePublisher(const QString &folder, const QList<LocalFile> &files, const QUrl &site,
                             const PublishOptions &options, QObject *parent)
    : QObject(parent), m_folder(folder), m_files(files), m_options(options),
      m_client(new WebDavClient(site, this)),
      m_survey(new ServerSurvey(*m_client, m_files, options.connections, this))
{
    m_options.connections = qMax(1, m_options.connections);
}

SitePublisher::~SitePublisher() = default;

void SitePublisher::setCredentials(const QString &user, const QString &password)
{
    m_client->setCredentials(user, password);
}

void SitePublisher::say(const QString &text)
{
    m_report.lines << text;
    emit line(text);
}

void SitePublisher::fail(const QString &reason)
{
    m_report.reason = reason;
    finish(PublishReport::Status::Failed);
}

void SitePublisher::finish(PublishReport::Status status)
{
    m_client->abandon();
    m_report.status = status;
    m_running = false;
    emit finished();
}

void SitePublisher::cancel()
{
    m_cancelled = true;
}

QString SitePublisher::failureOf(const DavAnswer &answer) const
{
    return describeFailure(answer, m_client->site());
}

// Whether the answer ends the publish before anything was changed.
bool SitePublisher::refused(const DavAnswer &answer)
{
    if (m_cancelled) {
        finish(PublishReport::Status::Cancelled);
        return true;
    }
    if (answer.succeeded())
        return false;
    fail(failureOf(answer));
    return true;
}

void SitePublisher::start()
{
    m_running = true;
    connect(m_survey, &ServerSurvey::failed, this, [this](const QString &reason) {
        if (m_cancelled)
            return finish(PublishReport::Status::Cancelled);
        fail(reason);
    });
    connect(m_survey, &ServerSurvey::finished, this, [this] {
        m_manifest = m_survey->manifest();
        m_manifestCondition = m_survey->manifestCondition();
        m_server = m_survey->server();
        plan();
    });
    m_survey->start();
}

void SitePublisher::plan()
{
    if (m_cancelled)
        return finish(PublishReport::Status::Cancelled);
    // The references order the uploads: only the files that may be uploaded are read for them.
    QSet<QString> mayUpload;
    for (const LocalFile &file : std::as_const(m_files)) {
        if (m_manifest.files.value(file.path).hash != file.hash ||
            !m_server.files.contains(file.path))
            mayUpload.insert(file.path);
    }
    addReferences(m_files, m_folder, mayUpload);
    m_plan = planPublish(m_files, m_manifest, m_server, m_options.plan);
    if (m_plan.refusal)
        return fail(*m_plan.refusal);
    for (const KeptOnServer &kept : std::as_const(m_plan.kept))
        say(QStringLiteral("%1: kept: %2").arg(kept.path, kept.detail));
    m_report.kept = int(m_plan.kept.size());
    m_states.fill(ActionState::Waiting, m_plan.actions.size());

    if (m_options.dryRun) {
        for (const PublishAction &action : std::as_const(m_plan.actions)) {
            if (action.kind == PublishAction::Kind::Upload) {
                say(QStringLiteral("upload ") + action.path);
                ++m_report.uploaded;
            } else if (action.kind == PublishAction::Kind::Delete) {
                say(QStringLiteral("delete ") + action.path);
                ++m_report.deleted;
            }
        }
        for (const LocalFile &file : std::as_const(m_files)) {
            if (m_plan.carried.value(file.path).hash == file.hash)
                ++m_report.published;
        }
        m_report.published += m_report.uploaded;
        return finish(m_report.kept > 0 ? PublishReport::Status::Partly
                                        : PublishReport::Status::Published);
    }
    if (m_plan.count(PublishAction::Kind::Upload) > 0)
        writeIntent();
    else
        runActions();
}

void SitePublisher::writeIntent()
{
    // The manifest lives in the site's collection: that is made first.
    if (!m_server.rootExists) {
        m_server.rootExists = true;
        m_client->makeCollection({}, [this](const DavAnswer &answer) {
            if (answer.status != 405 && refused(answer))
                return;
            for (int i = 0; i < m_plan.actions.size(); ++i) {
                if (m_plan.actions.at(i).kind == PublishAction::Kind::MakeCollection &&
                    m_plan.actions.at(i).path.isEmpty())
                    m_states[i] = ActionState::Succeeded;
            }
            writeIntent();
        });
        return;
    }
    // The manifest as it is, plus the uploads about to be made: should the publish break off, the
    // next one finds which of them arrived.
    PublishManifest intent;
    intent.files = m_plan.carried;
    for (const PublishAction &action : std::as_const(m_plan.actions)) {
        if (action.previous)
            intent.files.insert(action.path, *action.previous);
        if (action.kind == PublishAction::Kind::Upload)
            intent.pending.insert(action.path, {action.size, action.hash});
    }
    m_client->put(PublishManifestName, manifestBytes(intent), m_manifestCondition,
                  [this](const DavAnswer &answer) {
                      if (answer.status == 412)
                          return fail(QStringLiteral("another publish changed the manifest on the "
                                                     "server meanwhile; publish again"));
                      if (refused(answer))
                          return;
                      runActions();
                  });
}

bool SitePublisher::mayStart(int index)
{
    const PublishAction &action = m_plan.actions.at(index);
    const auto notDone = [&] {
        m_states[index] = ActionState::NotDone;
        return false;
    };
    const auto settled = [](ActionState state) {
        return state == ActionState::Succeeded || state == ActionState::Kept;
    };
    for (const int before : action.after) {
        const ActionState state = m_states.at(before);
        if (state == ActionState::Failed || state == ActionState::NotDone)
            return notDone();
        if (!settled(state))
            return false;
    }
    if (action.afterAllBefore > 0) {
        while (m_settled < m_states.size() && settled(m_states.at(m_settled)))
            ++m_settled;
        if (m_settled >= action.afterAllBefore)
            return true;
        const ActionState state = m_states.at(m_settled);
        if (state == ActionState::Failed || state == ActionState::NotDone)
            return notDone();
        return false;
    }
    return true;
}

// How far past the first waiting action a scan looks for one that is ready: enough to keep every
// connection busy, without walking a long plan at each answer.
constexpr int ScanWindow = 256;

void SitePublisher::runActions()
{
    if (m_cancelled)
        m_stopped = true;
    // Actions wait only for earlier ones, so a scan from the first one waiting finds the ready
    // ones.
    while (m_nextWaiting < m_states.size() && m_states.at(m_nextWaiting) != ActionState::Waiting)
        ++m_nextWaiting;
    const auto scan = [this](int end) {
        for (int i = m_nextWaiting; i < qMin(end, int(m_states.size())) && !m_stopped &&
                                    m_underWay < m_options.connections;
             ++i) {
            if (m_states.at(i) == ActionState::Waiting && mayStart(i))
                startAction(i);
        }
    };
    scan(m_nextWaiting + ScanWindow);
    if (m_underWay == 0)
        scan(int(m_states.size()));
    // Whoever hears of the progress may handle events, and so the end of another action, before
    // this returns: the end is wrapped up once.
    if (m_underWay > 0 || m_wrappingUp)
        return;
    m_wrappingUp = true;
    // Nothing under way and nothing more to start: what is left waiting is not done.
    for (int i = 0; i < m_states.size(); ++i) {
        if (m_states.at(i) != ActionState::Waiting && m_states.at(i) != ActionState::NotDone)
            continue;
        m_states[i] = ActionState::NotDone;
        const PublishAction &action = m_plan.actions.at(i);
        if (action.kind == PublishAction::Kind::Upload)
            say(QStringLiteral("%1: error: not uploaded; the next publish does it")
                    .arg(action.path));
        else if (action.kind == PublishAction::Kind::Delete)
            say(QStringLiteral("%1: error: not deleted; the next publish does it")
                    .arg(action.path));
        ++m_report.failed;
    }
    refreshTags();
}

void SitePublisher::startAction(int index)
{
    m_states[index] = ActionState::Running;
    ++m_underWay;
    const PublishAction &action = m_plan.actions.at(index);
    const auto ended = [this, index](const DavAnswer &answer) {
        --m_underWay;
        const PublishAction &action = m_plan.actions.at(index);
        if (answer.succeeded() ||
            (action.kind == PublishAction::Kind::MakeCollection && answer.status == 405) ||
            (action.kind == PublishAction::Kind::Delete && answer.status == 404)) {
            actionEnded(index, ActionState::Succeeded);
        } else if (answer.status == 412) {
            actionEnded(index, ActionState::Kept,
                        action.kind == PublishAction::Kind::Delete
                            ? QStringLiteral("changed on the server since the last publish; not "
                                             "deleted")
                            : QStringLiteral("changed on the server since the last publish"));
        } else {
            if (answer.serverTrouble() || answer.status == 401)
                m_stopped = true;
            actionEnded(index, ActionState::Failed, failureOf(answer));
        }
    };
    switch (action.kind) {
    case PublishAction::Kind::MakeCollection:
        m_client->makeCollection(action.path, ended);
        break;
    case PublishAction::Kind::Upload: {
        QFile file(QDir(m_folder).filePath(action.path));
        if (!file.open(QIODevice::ReadOnly)) {
            --m_underWay;
            actionEnded(
                index, ActionState::Failed,
                QStringLiteral("cannot read the exported file: %1").arg(file.errorString()));
            return;
        }
        m_client->put(action.path, file.readAll(), action.condition, ended);
        break;
    }
    case PublishAction::Kind::Delete:
        m_client->remove(action.path, action.condition, ended);
        break;
    }
}

void SitePublisher::actionEnded(int index, ActionState state, const QString &detail)
{
    m_states[index] = state;
    ++m_ended;
    const PublishAction &action = m_plan.actions.at(index);
    const QString shown = action.kind == PublishAction::Kind::MakeCollection
                              ? action.path + QLatin1Char('/')
                              : action.path;
    switch (state) {
    case ActionState::Succeeded:
        if (action.kind == PublishAction::Kind::Upload) {
            say(QStringLiteral("upload ") + action.path);
            ++m_report.uploaded;
        } else if (action.kind == PublishAction::Kind::Delete) {
            say(QStringLiteral("delete ") + action.path);
            ++m_report.deleted;
        }
        break;
    case ActionState::Kept:
        say(QStringLiteral("%1: kept: %2").arg(shown, detail));
        ++m_report.kept;
        break;
    default:
        say(QStringLiteral("%1: error: %2").arg(shown, detail));
        ++m_report.failed;
        break;
    }
    emit progress(m_ended, int(m_plan.actions.size()));
    if (m_options.betweenActions && !m_options.betweenActions(m_ended)) {
        m_client->abandon();
        return finish(PublishReport::Status::BrokenOff);
    }
    runActions();
}

void SitePublisher::refreshTags()
{
    // The tags the server gave the files just uploaded, from a listing of their collections.
    QSet<QString> collections;
    for (int i = 0; i < m_states.size(); ++i) {
        const PublishAction &action = m_plan.actions.at(i);
        if (action.kind == PublishAction::Kind::Upload &&
            m_states.at(i) == ActionState::Succeeded) {
            const qsizetype slash = action.path.lastIndexOf(QLatin1Char('/'));
            collections.insert(slash < 0 ? QString() : action.path.left(slash));
        }
    }
    auto remaining = std::make_shared<int>(int(collections.size()));
    if (*remaining == 0)
        return writeManifest();
    for (const QString &collection : std::as_const(collections)) {
        m_client->list(collection, [this, collection, remaining](const DavAnswer &answer) {
            const std::optional<QList<ListedResource>> resources =
                answer.status == 207
                    ? listedResources(answer.body, m_client->urlOf(collection, true).path())
                    : std::nullopt;
            for (const ListedResource &resource : resources.value_or(QList<ListedResource>())) {
                if (resource.collection || resource.path.isEmpty())
                    continue;
                const QString path = collection.isEmpty()
                                         ? resource.path
                                         : collection + QLatin1Char('/') + resource.path;
                m_server.files.insert(path,
                                      {resource.size, resource.etag, resource.lastModified, {}});
            }
            if (--*remaining == 0)
                writeManifest();
        });
    }
}

void SitePublisher::writeManifest()
{
    PublishManifest written;
    written.files = m_plan.carried;
    for (int i = 0; i < m_states.size(); ++i) {
        const PublishAction &action = m_plan.actions.at(i);
        const ActionState state = m_states.at(i);
        if (action.kind == PublishAction::Kind::Upload && state == ActionState::Succeeded) {
            const ServerFile listed = m_server.files.value(action.path);
            written.files.insert(action.path,
                                 {action.size, action.hash,
                                  listed.size == action.size ? listed.etag : QByteArray(),
                                  listed.size == action.size ? listed.lastModified : QByteArray()});
            continue;
        }
        if (action.kind == PublishAction::Kind::Delete && state == ActionState::Succeeded)
            continue;
        if (action.previous)
            written.files.insert(action.path, *action.previous);
        // Whether a failed upload arrived is not known: the next publish compares.
        if (action.kind == PublishAction::Kind::Upload && state == ActionState::Failed)
            written.pending.insert(action.path, {action.size, action.hash});
    }
    for (const LocalFile &file : std::as_const(m_files)) {
        if (written.files.value(file.path).hash == file.hash)
            ++m_report.published;
    }
    const auto ended = [this] {
        finish(m_cancelled                                ? PublishReport::Status::Cancelled
               : m_report.kept > 0 || m_report.failed > 0 ? PublishReport::Status::Partly
                                                          : PublishReport::Status::Published);
    };
    if (written == m_manifest)
        return ended();
    // Written once more within this publish, the manifest may carry no strong tag yet: it is put
    // in place unconditionally, as the intent written first already claimed it.
    const RequestCondition condition =
        m_plan.count(PublishAction::Kind::Upload) > 0 ? RequestCondition{} : m_manifestCondition;
    m_client->put(PublishManifestName, manifestBytes(written), condition,
                  [this, ended](const DavAnswer &answer) {
                      if (!answer.succeeded()) {
                          say(QStringLiteral("%1: error: the manifest could not be written (%2); "
                                             "the next publish checks the files again")
                                  .arg(PublishManifestName, failureOf(answer)));
                          ++m_report.failed;
                      }
                      ended();
                  });
}
