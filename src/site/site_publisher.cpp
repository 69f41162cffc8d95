#include "site/site_publisher.h"

#include "site/deletion_order.h"
#include "site/manifest_writer.h"
#include "site/publish_actions.h"
#include "site/publish_folder.h"
#include "site/publish_lock.h"
#include "site/server_listing.h"
#include "site/server_page_links.h"
#include "site/server_survey.h"
#include "site/webdav_client.h"

#include <algorithm>

namespace {

// How long a publish asked to stop waits for each answer it still needs (the manifest written, the
// lock let go) without a byte coming, so that it ends within a second or two whatever the server
// does; a server that answers at all answers these at once.
constexpr int StopWaitMs = 1500;

} // namespace

SitePublisher::SitePublisher(const QString &folder, const QList<LocalFile> &files, const QUrl &site,
                             const PublishOptions &options, QObject *parent)
    : QObject(parent), m_folder(folder), m_files(files), m_options(options),
      m_client(new WebDavClient(site, this)), m_lock(new PublishLock(*m_client, this)),
      m_survey(new ServerSurvey(*m_client, m_files, options.connections, this)),
      m_manifestWriter(new ManifestWriter(*m_client, this))
{
    m_options.connections = qMax(1, m_options.connections);
    connect(m_lock, &PublishLock::taken, this, [this] {
        m_manifestWriter->setLockToken(m_lock->token());
        survey();
    });
    connect(m_lock, &PublishLock::collectionMissing, this, [this] {
        if (m_collectionMade)
            return fail(QStringLiteral("the server cannot lock %1: it says its collection is "
                                       "missing")
                            .arg(m_client->urlOf(PublishManifestName).toString()));
        makeSiteCollection([this] { m_lock->take(); });
    });
    connect(m_lock, &PublishLock::refused, this, &SitePublisher::fail);
    connect(m_survey, &ServerSurvey::failed, this, &SitePublisher::fail);
    connect(m_survey, &ServerSurvey::finished, this, [this] {
        m_manifest = m_survey->manifest();
        m_manifestWriter->setCondition(m_survey->manifestCondition());
        m_server = m_survey->server();
        plan();
    });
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
    if (!m_running)
        return;
    if (m_cancelled)
        return m_lock->release([this] { finish(PublishReport::Status::Cancelled); });
    m_report.reason = reason;
    m_report.credentialsWanted = m_client->credentialsWanted();
    m_report.credentialsRefused = m_client->credentialsRefused();
    m_lock->release([this] { finish(PublishReport::Status::Failed); });
}

void SitePublisher::finish(PublishReport::Status status)
{
    if (!m_running)
        return;
    m_client->abandon();
    m_report.status = status;
    m_running = false;
    emit finished();
}

void SitePublisher::cancel()
{
    m_cancelled = true;
    if (!m_running)
        return;
    if (m_actions)
        m_actions->stop();
    // The transfers under way end at once, recorded as not done (an upload as one whose arrival
    // the next publish checks); once the record is being written, it and the lock's release are
    // waited for a little instead.
    m_client->hurry(StopWaitMs, !m_recording);
}

void SitePublisher::makeSiteCollection(const std::function<void()> &then)
{
    m_client->makeSiteCollection([this, then](const DavAnswer &answer) {
        // 405: made meanwhile.
        if (answer.status == 409 || answer.status == 404)
            return fail(describeFailure(answer, m_client->site()) +
                        QStringLiteral("; a file is in the way, or a folder above it cannot be "
                                       "made"));
        if (!answer.succeeded() && answer.status != 405)
            return fail(describeFailure(answer, m_client->site()));
        m_collectionMade = true;
        m_server.rootExists = true;
        then();
    });
}

void SitePublisher::start()
{
    m_running = true;
    // A site of no pages is a wrong folder, and publishing it would empty the live site.
    if (std::none_of(m_files.cbegin(), m_files.cend(),
                     [](const LocalFile &file) { return isWebPage(file.path); }))
        return fail(QStringLiteral("nothing to publish: the site holds no page"));
    // A dry run changes nothing, and so takes no lock, which makes a file on some servers.
    if (m_options.dryRun)
        return survey();
    m_lock->take();
}

void SitePublisher::survey()
{
    if (m_cancelled)
        return fail({});
    m_survey->start();
}

void SitePublisher::plan()
{
    if (m_cancelled)
        return fail({});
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
    m_planned.files = m_plan.carried;
    for (const PublishAction &action : std::as_const(m_plan.actions)) {
        if (action.previous)
            m_planned.files.insert(action.path, *action.previous);
    }

    // The pages to delete are ordered by their links, and those a page kept on the server links
    // to are held back: only the server's copies hold those links. A dry run reads them too, to
    // say what a publish would do.
    const QStringList pagesToRead = serverPagesToRead(m_plan);
    if (pagesToRead.isEmpty())
        return planned();
    readServerPageLinks(*m_client, pagesToRead, [this](const PageLinks &links) {
        if (m_cancelled)
            return fail({});
        orderPageDeletions(m_plan, links);
        holdBackDeletionsKeptPagesNeed(m_plan, links);
        planned();
    });
}

void SitePublisher::planned()
{
    if (!m_options.dryRun)
        return carryOut();
    for (const PublishAction &action : std::as_const(m_plan.actions)) {
        if (action.kind == PublishAction::Kind::Upload) {
            say(QStringLiteral("upload ") + action.path);
            ++m_report.uploaded;
        } else if (action.heldBack) {
            say(QStringLiteral("%1: error: not deleted; the next publish does it")
                    .arg(action.path));
            ++m_report.failed;
        } else if (action.kind == PublishAction::Kind::Delete) {
            say(QStringLiteral("delete ") + action.path);
            ++m_report.deleted;
        }
    }
    m_report.published = int(m_plan.upToDate.size()) + m_report.uploaded;
    finish(m_report.kept > 0 || m_report.failed > 0 ? PublishReport::Status::Partly
                                                    : PublishReport::Status::Published);
}

void SitePublisher::carryOut()
{
    if (m_plan.count(PublishAction::Kind::Upload) > 0)
        writeIntent();
    else
        runActions();
}

void SitePublisher::writeIntent()
{
    // The manifest lives in the site's collection: that is made first.
    if (!m_server.rootExists)
        return makeSiteCollection([this] { writeIntent(); });
    // The manifest as the plan leaves it, plus the uploads about to be made: should the publish
    // break off, the next one finds which of them arrived.
    PublishManifest intent = m_planned;
    for (const PublishAction &action : std::as_const(m_plan.actions)) {
        if (action.kind == PublishAction::Kind::Upload)
            intent.pending.insert(action.path, {action.size, action.hash});
    }
    m_manifestWriter->write(intent, [this, intent](const DavAnswer &answer) {
        if (answer.status == 412)
            return fail(QStringLiteral("another publish changed the manifest on the server "
                                       "meanwhile; publish again"));
        if (!answer.succeeded())
            return fail(describeFailure(answer, m_client->site()));
        m_manifest = intent;
        runActions();
    });
}

void SitePublisher::runActions()
{
    m_actions = new PublishActions(*m_client, m_folder, m_plan, m_options.connections,
                                   m_options.betweenActions, this);
    connect(m_actions, &PublishActions::line, this, &SitePublisher::say);
    connect(m_actions, &PublishActions::progress, this, &SitePublisher::progress);
    connect(m_actions, &PublishActions::finished, this, &SitePublisher::refreshTags);
    connect(m_actions, &PublishActions::brokenOff, this, &SitePublisher::actionsBrokenOff);
    if (m_cancelled)
        m_actions->stop();
    emit progress(0, m_plan.count(PublishAction::Kind::Upload) +
                         m_plan.count(PublishAction::Kind::Delete));
    m_actions->start();
}

void SitePublisher::actionsBrokenOff()
{
    // As a crash would: nothing more is sent, and the lock is left to expire or to be found
    // abandoned by the next publish.
    m_client->abandon();
    m_lock->drop();
    finish(PublishReport::Status::BrokenOff);
}

void SitePublisher::refreshTags()
{
    // The tags the server gave the files just uploaded: PUT answers seldom say them.
    QSet<QString> uploaded;
    for (int i = 0; i < m_plan.actions.size(); ++i) {
        if (m_plan.actions.at(i).kind == PublishAction::Kind::Upload &&
            m_actions->states().at(i) == PublishActions::State::Succeeded)
            uploaded.insert(m_plan.actions.at(i).path);
    }
    if (uploaded.isEmpty())
        return writeManifest();
    m_tags = new ServerListing(*m_client, m_options.connections, this);
    connect(m_tags, &ServerListing::finished, this, &SitePublisher::writeManifest);
    connect(m_tags, &ServerListing::failed, this, [this](const QString &reason) {
        say(QStringLiteral("%1: warning: the entity tags of the files uploaded could not be read "
                           "(%2); the next publish fetches them to compare")
                .arg(m_client->site().toString(), reason));
        ++m_report.warnings;
        writeManifest();
    });
    m_tags->start(uploaded);
}

void SitePublisher::writeManifest()
{
    m_recording = true;
    const bool announced = m_plan.count(PublishAction::Kind::Upload) > 0;
    const ServerState tagged = m_tags ? m_tags->server() : ServerState();
    PublishOutcome outcome;
    outcome.refreshed = m_plan.carried;
    int untagged = 0;
    for (int i = 0; i < m_plan.actions.size(); ++i) {
        const PublishAction &action = m_plan.actions.at(i);
        const PublishActions::State state = m_actions->states().at(i);
        if (action.kind == PublishAction::Kind::Upload) {
            outcome.announced.insert(action.path, {action.size, action.hash});
            if (state == PublishActions::State::Succeeded) {
                ++m_report.uploaded;
                const ServerFile listed = tagged.files.value(action.path);
                const bool known = listed.size == action.size &&
                                   (!listed.etag.isEmpty() || !listed.lastModified.isEmpty());
                if (!known)
                    ++untagged;
                outcome.recorded.insert(action.path, {action.size, action.hash,
                                                      known ? listed.etag : QByteArray(),
                                                      known ? listed.lastModified : QByteArray()});
            } else if (state == PublishActions::State::Found) {
                outcome.recorded.insert(action.path, m_actions->found().value(action.path));
            } else if (state == PublishActions::State::Failed) {
                // Whether it arrived is not known: the next publish compares.
                outcome.uncertain.insert(action.path, {action.size, action.hash});
            }
        } else if (action.kind == PublishAction::Kind::Delete &&
                   state == PublishActions::State::Succeeded) {
            ++m_report.deleted;
            outcome.deleted.insert(action.path);
        }
        if (state == PublishActions::State::Kept)
            ++m_report.kept;
        else if (state == PublishActions::State::Failed ||
                 (state == PublishActions::State::NotDone &&
                  action.kind != PublishAction::Kind::MakeCollection))
            ++m_report.failed;
    }
    m_report.published = int(m_plan.upToDate.size() + outcome.recorded.size());
    if (untagged > 0 && m_report.warnings == 0) {
        say(QStringLiteral("%1: warning: the server gave no entity tag or date for %2 of the "
                           "files uploaded; the next publish fetches them to compare")
                .arg(m_client->site().toString())
                .arg(untagged));
        ++m_report.warnings;
    }

    const auto ended = [this](const QString &error) {
        if (!error.isEmpty()) {
            // A write that got no answer may still be carried out by the server later; either
            // way the manifest there names every upload of this publish as one to check.
            say((m_manifestWriter->unanswered()
                     ? QStringLiteral("%1: error: the manifest may not have been written (%2); "
                                      "the next publish checks the files again")
                     : QStringLiteral("%1: error: the manifest could not be written (%2); the "
                                      "next publish checks the files again"))
                    .arg(PublishManifestName, error));
            ++m_report.failed;
        }
        const PublishReport::Status status = m_cancelled ? PublishReport::Status::Cancelled
                                             : m_report.kept > 0 || m_report.failed > 0
                                                 ? PublishReport::Status::Partly
                                                 : PublishReport::Status::Published;
        m_lock->release([this, status] { finish(status); });
    };
    // Unless another publish wrote the manifest meanwhile, it holds the intent written before
    // the uploads, or, with none, what was read.
    const PublishManifest base = announced ? m_manifest : m_planned;
    if (applyOutcome(base, outcome) == m_manifest)
        return ended({});
    m_manifestWriter->writeOutcome(base, outcome, ended);
}
