#pragma once

#include <QString>

// Where to export a site before publishing it: a folder in memory (a tmpfs: the user's runtime
// folder or /dev/shm) when the site fits there easily, since writing, syncing and deleting a
// thousand files on a busy disk takes seconds that a publish of one changed page should not take;
// otherwise the temporary folder.
QString stagingParentFor(const QString &source);

// A new folder to export into under `parent`, named with this process's id: removed when the
// publish ends; left behind only by a process that was killed, whose folders the next publish
// removes (see removeAbandonedStaging).
QString stagingTemplate(const QString &parent);

// Removes the staging folders under `parent` of publishes whose process no longer runs.
void removeAbandonedStaging(const QString &parent);
