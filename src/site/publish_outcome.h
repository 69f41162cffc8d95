#pragma once

#include "site/publish_manifest.h"

#include <QHash>
#include <QSet>
#include <QString>

// What a publish did, as the manifest records it: applied to the manifest the publish read (as its
// plan understood it), or, when another publish wrote the manifest meanwhile, to that one, so that
// neither publish's records are lost.
struct PublishOutcome
{
    // The uploads this publish announced in the manifest before making them (its pending entries),
    // whose announcements go now that each has ended one way or another.
    QHash<QString, PendingUpload> announced;
    // Files the server now holds as this publish uploaded them, or found them.
    QHash<QString, PublishedFile> recorded;
    QSet<QString> deleted;
    // Uploads that may or may not have arrived: the next publish compares.
    QHash<QString, PendingUpload> uncertain;
    // Unchanged files with what the server says of them now: taken where the manifest holds the
    // same content for them.
    QHash<QString, PublishedFile> refreshed;
};

PublishManifest applyOutcome(PublishManifest manifest, const PublishOutcome &outcome);
