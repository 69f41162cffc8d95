#pragma once

#include "site/publish_plan.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The files of an exported site to publish, with their sizes and hashes, sorted by path. Files and
// folders at the top whose names start with a dot are the export's own records and are left out.
// Nothing when the folder cannot be read, with why in `error`.
std::optional<QList<LocalFile>> filesToPublish(const QString &folder, QString &error);

// Fills in the references of the files named, read again from the folder.
void addReferences(QList<LocalFile> &files, const QString &folder, const QSet<QString> &paths);
