#pragma once

#include "site/publish_manifest.h"
#include "site/publish_outcome.h"
#include "site/publish_plan.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class WebDavClient;
struct DavAnswer;

// Writes the site's manifest on the server, each time on the condition that it is still as this
// publish last read or wrote it, and with the publish's lock. A publish's last write, of what it
// did, is made to the manifest as it then is: when another publish wrote it meanwhile (the
// condition fails), it is read again and what this publish did is applied to it, and written on
// the new condition, a few times at most.
class ManifestWriter : public QObject
{
    Q_OBJECT
public:
    using Written = std::function<void(const DavAnswer &answer)>;

    explicit ManifestWriter(WebDavClient &client, QObject *parent = nullptr);

    // What the manifest on the server must be for a write: as read.
    void setCondition(const RequestCondition &condition) { m_condition = condition; }
    void setLockToken(const QByteArray &token) { m_lockToken = token; }

    // Writes the manifest; 412 in the answer when another publish wrote it meanwhile.
    void write(const PublishManifest &manifest, const Written &done);
    // Writes `outcome` applied to `read`, the manifest as this publish read or last wrote it, or
    // to the one another publish wrote since. Calls `done` with why it could not, or an empty
    // string once it is written.
    void writeOutcome(const PublishManifest &read, const PublishOutcome &outcome,
                      const std::function<void(const QString &error)> &done);
    // Whether the last write failed for want of an answer: the server may carry it out later.
    bool unanswered() const { return m_unanswered; }

private:
    void put(const QByteArray &bytes, const Written &done);
    void readAgain(const PublishOutcome &outcome, int attempt,
                   const std::function<void(const QString &error)> &done);

    WebDavClient &m_client;
    RequestCondition m_condition{RequestCondition::Kind::NoFile, {}, {}};
    QByteArray m_lockToken;
    bool m_unanswered = false;
};
