#pragma once

#include <QString>

// Where to export a site before publishing it: a folder in memory (a tmpfs: the user's runtime
// folder or /dev/shm) when the site fits there easily, since writing, syncing and deleting a
// thousand files on a busy disk takes seconds that a publish of one changed page should not take;
// otherwise the temporary folder.
QString stagingParentFor(const QString &source);
