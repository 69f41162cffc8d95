#pragma once

#include "site/export_files.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

// The file an export leaves in its folder: it says that an export made the folder, and records
// what exports wrote there, so that a later export replaces and removes those files and no other.
inline const QString ExportMarkerName = QStringLiteral(".quorvane-export");

// What exports wrote into a folder, by paths relative to it with "/" between folders.
struct ExportRecord
{
    QMap<QString, WrittenFile> files;
    // The folders exports made for those files; one is removed once it is no longer used and
    // nothing else is in it.
    QSet<QString> folders;

    // The marker's text: JSON, with a note for whoever opens it.
    QByteArray toBytes() const;
    // A record read back from its text. A marker that is no record (one of an export that
    // recorded nothing, or one damaged) records nothing, so that nothing is replaced on its word.
    static ExportRecord fromBytes(const QByteArray &bytes);
    // The same as a JSON object, as the journal of an export holds it.
    QJsonObject toJson() const;
    static ExportRecord fromJson(const QJsonObject &object);

    bool operator==(const ExportRecord &) const = default;
};

// The record in the marker of the folder `output`; nothing recorded when there is none.
ExportRecord readExportRecord(const QString &output);
