#include "site/manifest_writer.h"

#include "site/webdav_client.h"

namespace {

// Other publishes that write the manifest between this one's reading and writing it: as many
// as run unlocked at once, which is never many.
constexpr int MostAttempts = 8;

} // namespace

ManifestWriter::ManifestWriter(WebDavClient &client, QObject *parent)
    : QObject(parent), m_client(client)
{}

void ManifestWriter::put(const QByteArray &bytes, const Written &done)
{
    RequestCondition condition = m_condition;
    condition.lockToken = m_lockToken;
    m_client.put(PublishManifestName, bytes, condition, [this, bytes, done](const DavAnswer &put) {
        m_unanswered = put.silence == DavAnswer::Silence::NoAnswer;
        if (!put.succeeded())
            return done(put);
        // The server seldom says the new entity tag: the manifest is read back for it. Should it
        // hold something else already, the condition stays as it was, and the next write finds
        // the manifest changed.
        m_client.get(PublishManifestName, [this, bytes, put, done](const DavAnswer &read) {
            if (read.succeeded() && read.body == bytes)
                m_condition = conditionOfAnswer(read);
            done(put);
        });
    });
}

void ManifestWriter::write(const PublishManifest &manifest, const Written &done)
{
    put(manifestBytes(manifest), done);
}

void ManifestWriter::writeOutcome(const PublishManifest &read, const PublishOutcome &outcome,
                                  const std::function<void(const QString &error)> &done)
{
    put(manifestBytes(applyOutcome(read, outcome)), [this, outcome, done](const DavAnswer &answer) {
        if (answer.succeeded())
            return done({});
        if (answer.status != 412)
            return done(describeFailure(answer, m_client.site()));
        readAgain(outcome, 1, done);
    });
}

void ManifestWriter::readAgain(const PublishOutcome &outcome, int attempt,
                               const std::function<void(const QString &error)> &done)
{
    m_client.get(PublishManifestName, [this, outcome, attempt, done](const DavAnswer &answer) {
        PublishManifest theirs;
        if (answer.status == 404) {
            m_condition = {RequestCondition::Kind::NoFile, {}, {}};
        } else if (!answer.succeeded()) {
            return done(describeFailure(answer, m_client.site()));
        } else {
            if (!answer.body.isEmpty()) {
                const std::optional<PublishManifest> read = manifestFromBytes(answer.body);
                if (!read)
                    return done(QStringLiteral("it was replaced by a file that is no manifest of "
                                               "Quorvane's"));
                theirs = *read;
            }
            m_condition = conditionOfAnswer(answer);
        }
        const QByteArray bytes = manifestBytes(applyOutcome(theirs, outcome));
        put(bytes, [this, outcome, attempt, done](const DavAnswer &put) {
            if (put.succeeded())
                return done({});
            if (put.status != 412 || attempt >= MostAttempts)
                return done(describeFailure(put, m_client.site()));
            readAgain(outcome, attempt + 1, done);
        });
    });
}
