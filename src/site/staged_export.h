#pragma once

#include "site/export_record.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A file of the output folder that an export left as it was, and why, in words for the user.
struct KeptFile
{
    QString path; // relative to the output folder
    QString reason;

    bool operator==(const KeptFile &) const = default;
};

// How putting an export in place ended.
struct Placement
{
    // Every file that could be put in place is; the output's marker records them.
    bool placed = false;
    // Why the export is not in place. When its journal was written, the next export into the
    // same folder finishes it.
    QString error;
    // Files of the output left as they were: the user's, changed since an export wrote them, or
    // ones that could not be replaced or removed.
    QList<KeptFile> kept;
    // Files of an earlier export that this one removed, relative to the output folder.
    QStringList removed;
    // What the output's marker records now.
    ExportRecord record;
};

// Told of each step of putting an export in place: 0 once its journal is safe on disk, then one
// for each file put in place or removed, then one when the marker is written. Answering false
// stops the export there as though the program had been killed, for tests of what the next
// export does with what it left.
using PlacementStep = std::function<bool(int step)>;

// An export built in a staging folder beside its output folder, then put in place file by file.
// A journal written first names every file, so that an export stopped halfway, even by a crash,
// is finished by the next export into the folder. Only files that an export wrote, and that are
// still as it wrote them, are ever replaced or removed; every other file of the output is kept.
class StagedExport
{
public:
    // Makes the staging folder beside `output`, which need not exist yet; nothing when it cannot
    // be made, with the reason in `error`.
    static std::unique_ptr<StagedExport> begin(const QString &output, QString &error);
    // Removes the staging folder, unless an export stopped halfway left it for the next one.
    ~StagedExport();
    StagedExport(const StagedExport &) = delete;
    StagedExport &operator=(const StagedExport &) = delete;

    // Where the file at `path` of the output (relative to it) is staged.
    QString stagedPath(const QString &path) const;
    // Records the file staged at `path` as written. Not safe to call from several threads.
    void add(const QString &path, const WrittenFile &written);
    qsizetype fileCount() const { return m_files.size(); }

    // Puts the staged files in place of those an earlier export wrote (as the output's marker
    // records them now), removes the earlier export's files that this one no longer has, and
    // writes the marker.
    Placement putInPlace(const PlacementStep &step = {});

    // Finishes what earlier exports into `output` left beside it when they were stopped halfway,
    // and removes every staging folder of theirs. Gives the files they kept.
    static QList<KeptFile> finishEarlier(const QString &output);

private:
    StagedExport(const QString &output, const QString &folder);

    QString m_output;
    QString m_folder;
    QMap<QString, WrittenFile> m_files;
    bool m_leftForNext = false;
};
