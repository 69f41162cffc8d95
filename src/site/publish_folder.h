#pragma once

#include "site/publish_plan.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The files of an exported site to publish, with their sizes and hashes, sorted by path. The
// export's own records at the top are left out, and so are the files of publishNameClashes.
// Nothing when the folder cannot be read, with why in `error`.
std::optional<QList<LocalFile>> filesToPublish(const QString &folder, QString &error);

// The files of an exported site that cannot be published because the publish's own record on the
// server has their name (the manifest), as paths relative to the folder.
QStringList publishNameClashes(const QString &folder);

// The error line of each such file, FILE being its path in the site's folder `source`.
QStringList publishNameClashLines(const QString &folder, const QString &source);

// Fills in the references of the files named, read again from the folder.
void addReferences(QList<LocalFile> &files, const QString &folder, const QSet<QString> &paths);
