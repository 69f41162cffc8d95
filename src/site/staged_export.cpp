#include "site/staged_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString JournalName = QStringLiteral("journal");
const QString FilesFolderName = QStringLiteral("files");
const QString StagedMarkerName = QStringLiteral("marker");
// QTemporaryDir's pattern: six letters and digits in place of the Xs.
constexpr qsizetype StagingNameLetters = 6;
constexpr qint64 MostJournalBytes = 256 * 1024 * 1024;

const QString StoppedError = QStringLiteral("the export was stopped before it was in place");

// What an export keeps says why, so that the user knows whose the file is.
QString notWrittenByAnExport()
{
    return QStringLiteral(
        "kept as it is: no export wrote this file, so the exported one is not put here");
}
QString aFolderOfTheUsers()
{
    return QStringLiteral(
        "kept as it is: no export made this folder, so the exported file is not put here");
}
QString changedSinceWritten()
{
    return QStringLiteral("kept as it is: changed since an export wrote it, so the exported one "
                          "is not put here");
}
QString changedAndNoLongerExported()
{
    return QStringLiteral(
        "kept as it is: changed since an export wrote it, though the site no longer has it");
}
QString reachedThroughALink()
{
    return QStringLiteral("kept as it is: a symbolic link leads to it, though the site no longer "
                          "has it");
}
QString notAFolder()
{
    return QStringLiteral("kept as it is: the export has a folder of this name, whose files are "
                          "not put in place");
}

QString notMade(int error)
{
    return QStringLiteral("the export's folder could not be made: %1").arg(systemErrorText(error));
}
QString notPutInPlace(int error)
{
    return QStringLiteral("kept as it is: the exported file could not be put here: %1")
        .arg(systemErrorText(error));
}
QString notRemoved(int error)
{
    return QStringLiteral("kept: the site no longer has it, but it could not be removed: %1")
        .arg(systemErrorText(error));
}

QString stagingPrefix(const QString &output)
{
    const QFileInfo info(output);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".export-");
}

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(path);
}

// Every folder that holds one of the files, parents before their subfolders.
QStringList foldersOf(const QList<QString> &files)
{
    QSet<QString> folders;
    for (const QString &file : files) {
        for (qsizetype slash = file.indexOf(QLatin1Char('/')); slash >= 0;
             slash = file.indexOf(QLatin1Char('/'), slash + 1))
            folders.insert(file.left(slash));
    }
    QStringList sorted(folders.cbegin(), folders.cend());
    sorted.sort();
    return sorted;
}

// Whether every folder that `path` lies in under `output` is a real folder, so that nothing a
// symbolic link of the user's leads to is removed.
bool liesInRealFolders(const QString &output, const QString &path)
{
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        if (!isRealFolder(output + QLatin1Char('/') + path.left(slash)))
            return false;
    }
    return true;
}

bool isInAnyOf(const QString &path, const QStringList &folders)
{
    return std::any_of(folders.cbegin(), folders.cend(), [&path](const QString &folder) {
        return path.startsWith(folder) && path.size() > folder.size() &&
               path.at(folder.size()) == QLatin1Char('/');
    });
}

// What a journal names: the record of the output as it was before the export, and the staged
// files with the folders the export makes for them.
struct Journal
{
    ExportRecord earlier;
    ExportRecord staged;

    QByteArray toBytes() const
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("earlier"), earlier.toJson()},
                                         {QStringLiteral("staged"), staged.toJson()}})
            .toJson(QJsonDocument::Compact);
    }
};

// The journal in a staging folder; nothing when there is none whole, as when the export was
// stopped while writing it, before it changed anything in the output.
std::optional<Journal> readJournal(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + JournalName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(MostJournalBytes), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    return Journal{ExportRecord::fromJson(object.value(QStringLiteral("earlier")).toObject()),
                   ExportRecord::fromJson(object.value(QStringLiteral("staged")).toObject())};
}

// Whether a folder beside the output is a staging folder of an export, by what it holds: an
// export of an earlier version of the program may have left the user's earlier output folder in
// a folder of the same name.
bool isStagingFolder(const QString &folder)
{
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(entries.cbegin(), entries.cend(), [](const QString &entry) {
        return entry == FilesFolderName || entry == JournalName || entry == StagedMarkerName;
    });
}

// Makes what was put in place and removed in the output last through a crash, before the journal
// that would otherwise finish it goes: the files' bytes are on disk already, only the folders
// that name them are written.
bool syncOutputFolders(const QString &output, const Journal &journal)
{
    QStringList folders;
    // The output's own folder names it, when the export made it.
    folders << QFileInfo(output).path() << output;
    for (const QString &folder :
         foldersOf(journal.staged.files.keys() + journal.earlier.files.keys()))
        folders << output + QLatin1Char('/') + folder;
    return std::all_of(folders.cbegin(), folders.cend(), [](const QString &folder) {
        return !isRealFolder(folder) || syncPath(folder);
    });
}

// Carries out what a journal names, as far as it has not been done yet: each step looks at the
// output as it is, so that doing it again after a crash does no harm. With `checkStaged` a staged
// file is put in place only if it is whole, as after a crash it might not be.
Placement carryOut(const QString &output, const QString &staging, const Journal &journal,
                   bool checkStaged, const PlacementStep &step)
{
    Placement placement;
    ExportRecord &record = placement.record;
    int stepNumber = 0;
    const auto stopped = [&] { return step && !step(++stepNumber); };
    const QString files = staging + QLatin1Char('/') + FilesFolderName + QLatin1Char('/');
    const QString out = output + QLatin1Char('/');

    if (::mkdir(nameOf(output).constData(), 0777) != 0 && errno != EEXIST) {
        placement.error = QStringLiteral("%1: %2").arg(output, systemErrorText(errno));
        return placement;
    }
    if (!isRealFolder(output)) {
        placement.error = QStringLiteral("%1 is not a folder").arg(output);
        return placement;
    }

    // A folder of the export where the user has a file, or a symbolic link that leads elsewhere,
    // keeps the export's files out of it.
    const QStringList folders = foldersOf(journal.staged.files.keys());
    QStringList blocked;
    for (const QString &folder : folders) {
        if (isInAnyOf(folder, blocked))
            continue;
        const QString path = out + folder;
        if (::mkdir(nameOf(path).constData(), 0777) == 0 ||
            (errno == EEXIST && isRealFolder(path))) {
            if (journal.staged.folders.contains(folder))
                record.folders.insert(folder);
            continue;
        }
        if (errno == EEXIST)
            placement.kept << KeptFile{folder, notAFolder()};
        else
            placement.kept << KeptFile{folder, notMade(errno)};
        blocked << folder;
    }

    for (auto file = journal.staged.files.cbegin(); file != journal.staged.files.cend(); ++file) {
        const QString &path = file.key();
        if (isInAnyOf(path, blocked))
            continue;
        const QString staged = files + path;
        const QString target = out + path;
        const auto earlier = journal.earlier.files.constFind(path);
        const bool earlierIsIntact =
            earlier != journal.earlier.files.cend() && isStillAsWritten(target, *earlier);
        if (!isAnythingAt(staged)) {
            // Put in place before the export was stopped, and perhaps changed since.
            if (isStillAsWritten(target, *file)) {
                record.files.insert(path, *file);
            } else if (isAnythingAt(target) && !isRealFolder(target)) {
                placement.kept << KeptFile{path, changedSinceWritten()};
                record.files.insert(path, *file);
            }
        } else if (checkStaged && !isStillAsWritten(staged, *file)) {
            if (earlier != journal.earlier.files.cend() && isAnythingAt(target))
                record.files.insert(path, *earlier);
        } else if (!isAnythingAt(target)) {
            if (moveToFreePlace(staged, target))
                record.files.insert(path, *file);
            else if (errno == EEXIST)
                placement.kept << KeptFile{path, notWrittenByAnExport()};
            else
                placement.kept << KeptFile{path, notPutInPlace(errno)};
        } else if (earlierIsIntact) {
            if (std::rename(nameOf(staged).constData(), nameOf(target).constData()) == 0) {
                record.files.insert(path, *file);
            } else {
                placement.kept << KeptFile{path, notPutInPlace(errno)};
                record.files.insert(path, *earlier);
            }
        } else if (isRealFolder(target)) {
            placement.kept << KeptFile{path, aFolderOfTheUsers()};
        } else if (checkStaged && isStillAsWritten(target, *file)) {
            // Linked in place, where the file system could not rename without replacing, but
            // not yet unlinked from the staging folder when the export was stopped.
            record.files.insert(path, *file);
        } else if (earlier == journal.earlier.files.cend()) {
            placement.kept << KeptFile{path, notWrittenByAnExport()};
        } else {
            // Still recorded as the export wrote it, so that every later export says the same,
            // and replaces it once its bytes are put back.
            placement.kept << KeptFile{path, changedSinceWritten()};
            record.files.insert(path, *earlier);
        }
        if (stopped()) {
            placement.error = StoppedError;
            return placement;
        }
    }

    for (auto file = journal.earlier.files.cbegin(); file != journal.earlier.files.cend(); ++file) {
        if (journal.staged.files.contains(file.key()))
            continue;
        const QString target = out + file.key();
        if (!liesInRealFolders(output, file.key())) {
            if (isAnythingAt(target))
                placement.kept << KeptFile{file.key(), reachedThroughALink()};
        } else if (isStillAsWritten(target, *file)) {
            if (::unlink(nameOf(target).constData()) == 0) {
                placement.removed << file.key();
            } else if (errno != ENOENT) {
                placement.kept << KeptFile{file.key(), notRemoved(errno)};
                record.files.insert(file.key(), *file);
            }
        } else if (isAnythingAt(target)) {
            placement.kept << KeptFile{file.key(), changedAndNoLongerExported()};
            record.files.insert(file.key(), *file);
        }
        if (stopped()) {
            placement.error = StoppedError;
            return placement;
        }
    }

    // Folders an earlier export made that this one does not use go, subfolders first, unless
    // something else is in them.
    QStringList unused;
    for (const QString &folder : journal.earlier.folders) {
        if (!folders.contains(folder))
            unused << folder;
    }
    std::sort(unused.begin(), unused.end(), std::greater<>());
    for (const QString &folder : std::as_const(unused))
        ::rmdir(nameOf(out + folder).constData());
    // A folder that still holds a file the record keeps stays the exports', to go with it.
    for (const QString &folder : foldersOf(record.files.keys())) {
        if (journal.earlier.folders.contains(folder))
            record.folders.insert(folder);
    }

    const QString stagedMarker = staging + QLatin1Char('/') + StagedMarkerName;
    ::unlink(nameOf(stagedMarker).constData());
    QString error;
    // Its bytes are on disk before it takes the earlier marker's place.
    if (!writeNewFile(stagedMarker, record.toBytes(), error) || !syncPath(stagedMarker)) {
        placement.error = error.isEmpty()
                              ? QStringLiteral("%1: %2").arg(stagedMarker, systemErrorText(errno))
                              : error;
        return placement;
    }
    if (std::rename(nameOf(stagedMarker).constData(), nameOf(out + ExportMarkerName).constData()) !=
        0) {
        placement.error =
            QStringLiteral("%1: %2").arg(out + ExportMarkerName, systemErrorText(errno));
        return placement;
    }
    if (stopped()) {
        placement.error = StoppedError;
        return placement;
    }
    placement.placed = true;
    return placement;
}

} // namespace

StagedExport::StagedExport(const QString &output, const QString &folder)
    : m_output(output), m_folder(folder)
{}

std::unique_ptr<StagedExport> StagedExport::begin(const QString &output, QString &error)
{
    QTemporaryDir staging(stagingPrefix(output) + QStringLiteral("XXXXXX"));
    if (!staging.isValid()) {
        error = staging.errorString();
        return nullptr;
    }
    staging.setAutoRemove(false);
    std::unique_ptr<StagedExport> staged(new StagedExport(output, staging.path()));
    if (!QDir(staging.path()).mkdir(FilesFolderName)) {
        error = QStringLiteral("%1: %2").arg(staging.path(), systemErrorText(errno));
        return nullptr;
    }
    return staged;
}

StagedExport::~StagedExport()
{
    if (!m_leftForNext)
        QDir(m_folder).removeRecursively();
}

QString StagedExport::stagedPath(const QString &path) const
{
    return m_folder + QLatin1Char('/') + FilesFolderName + QLatin1Char('/') + path;
}

void StagedExport::add(const QString &path, const WrittenFile &written)
{
    m_files.insert(path, written);
}

Placement StagedExport::putInPlace(const PlacementStep &step)
{
    Journal journal{readExportRecord(m_output), {m_files, {}}};
    // The folders this export makes, and those an earlier one made, are the exports' own.
    for (const QString &folder : foldersOf(m_files.keys())) {
        if (journal.earlier.folders.contains(folder) ||
            !isAnythingAt(m_output + QLatin1Char('/') + folder))
            journal.staged.folders.insert(folder);
    }

    // The staged files are on disk before the journal that names them is, and the journal before
    // anything in the output changes.
    Placement placement;
    const QString journalPath = m_folder + QLatin1Char('/') + JournalName;
    QString error;
    if (!syncFileSystemOf(m_folder) || !writeNewFile(journalPath, journal.toBytes(), error) ||
        !syncPath(journalPath) || !syncPath(m_folder)) {
        placement.error = error.isEmpty()
                              ? QStringLiteral("%1: %2").arg(m_folder, systemErrorText(errno))
                              : error;
        return placement;
    }
    m_leftForNext = true;
    if (step && !step(0)) {
        placement.error = StoppedError;
        return placement;
    }
    placement = carryOut(m_output, m_folder, journal, false, step);
    if (placement.placed && syncOutputFolders(m_output, journal))
        m_leftForNext = false;
    return placement;
}

QList<KeptFile> StagedExport::finishEarlier(const QString &output)
{
    QList<KeptFile> kept;
    const QString prefix = stagingPrefix(output);
    const QFileInfo prefixInfo(prefix);
    const QDir parent(prefixInfo.path());
    const QString namePrefix = prefixInfo.fileName();
    const QStringList entries =
        parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : entries) {
        const QString folder = parent.filePath(name);
        if (!name.startsWith(namePrefix) || name.size() != namePrefix.size() + StagingNameLetters ||
            !isStagingFolder(folder))
            continue;
        if (const std::optional<Journal> journal = readJournal(folder)) {
            const Placement placement = carryOut(output, folder, *journal, true, {});
            kept << placement.kept;
            // One that cannot be finished now (the disk is full) is left for the next export.
            if (!placement.placed || !syncOutputFolders(output, *journal))
                continue;
        }
        QDir(folder).removeRecursively();
    }
    return kept;
}
