/*
 * Keeps the journal of a site write as indented JSON in the site's folder and names contents by
 * their SHA-256 hash, so that entries can be compared with the files on disk. saveJournal turns
 * the entries, the state's name and the made folders into one document, writes it whole, then
 * syncs the folder so that the journal's own entry survives a crash. loadJournal refuses anything
 * too large, unparsable, of another format, with an unknown state, an id that is not a plain word,
 * or a path leaving the folder, so that such a file never steers renames or removals. The path
 * helpers build each entry's new-version and set-aside names from its path and the journal's id.
 */
#include "site/site_write_journal.h"

#include "page/whole_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A journal whose "format" differs is refused on load; a missing one reads as 0 and is refused
// too.
constexpr int JournalFormat = 1;
// Far more than the journal of any site write: 500 files with long paths take some 150 KiB.
constexpr qint64 LargestJournal = 64 * 1024 * 1024;

// Both saving and loading map states through this table, so a state without a name here is saved
// as an empty string and then refused on load.
const std::array<std::pair<SiteWriteJournal::State, QLatin1String>, 4> StateNames = {{
    {SiteWriteJournal::State::Writing, QLatin1String("writing")},
    {SiteWriteJournal::State::Replacing, QLatin1String("replacing")},
    {SiteWriteJournal::State::Undoing, QLatin1String("undoing")},
    {SiteWriteJournal::State::Cleaning, QLatin1String("cleaning")},
}};

QJsonValue hashValue(const std::optional<QByteArray> &hash)
{
    // A hash is stored as hex text and no hash as JSON null; readHash reads both back.
    return hash ? QJsonValue(QString::fromLatin1(hash->toHex())) : QJsonValue();
}

// A hash as written, or nothing for null; false when the value is neither.
bool readHash(const QJsonValue &value, std::optional<QByteArray> &hash)
{
    if (value.isNull()) {
        hash.reset();
        return true;
    }
    // A missing key reads as undefined, which is neither null nor a string, so an entry lacking
    // "before" or "after" is refused.
    if (!value.isString())
        return false;
    hash = QByteArray::fromHex(value.toString().toLatin1());
    // Only a hash of SHA-256's length is accepted; any other string is refused.
    return hash->size() == QCryptographicHash::hashLength(QCryptographicHash::Sha256);
}

// A path the journal may name: relative and inside its folder.
bool staysInside(const QString &path)
{
    // Comparing with cleanPath refuses any path that is not already in clean form: "pages/../x"
    // cleans to "x" and so is refused, as are "./a" and "a//b".
    return !path.isEmpty() && QDir::isRelativePath(path) && QDir::cleanPath(path) == path &&
           path != QLatin1String("..") && !path.startsWith(QLatin1String("../"));
}

} // namespace

QString SiteWriteJournal::absolutePath(const QString &relative) const
{
    return folder + QLatin1Char('/') + relative;
}

QString SiteWriteJournal::newVersionOf(const Entry &entry) const
{
    // With path "pages/a.qvif" and id "k3", this gives "<folder>/pages/a.qvif.k3.quorvane-new".
    return absolutePath(entry.path) + QLatin1Char('.') + id + QStringLiteral(".quorvane-new");
}

QString SiteWriteJournal::setAsideOf(const Entry &entry) const
{
    return absolutePath(entry.path) + QLatin1Char('.') + id + QStringLiteral(".quorvane-old");
}

QByteArray contentHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

std::optional<QByteArray> fileContentHash(const QString &path)
{
    const QFileInfo info(path);
    // A dangling symlink counts as something there: exists() is false but isSymLink() is true, so
    // it reaches the empty hash below, which never equals a 32-byte hash.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!info.isFile())
        return QByteArray();
    QFile file(path);
    // A file that cannot be opened or read gets the empty hash as well, so it never matches a
    // planned content.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

std::optional<QString> saveJournal(const SiteWriteJournal &journal)
{
    QJsonArray entries;
    for (const SiteWriteJournal::Entry &entry : journal.entries) {
        entries.append(QJsonObject{{QStringLiteral("path"), entry.path},
                                   {QStringLiteral("before"), hashValue(entry.before)},
                                   {QStringLiteral("after"), hashValue(entry.after)}});
    }
    QString state;
    for (const auto &[value, name] : StateNames) {
        if (value == journal.state)
            state = name;
    }
    const QJsonObject root{
        {QStringLiteral("format"), JournalFormat},
        {QStringLiteral("id"), journal.id},
        {QStringLiteral("state"), state},
        {QStringLiteral("purpose"), journal.purpose},
        {QStringLiteral("folders"), QJsonArray::fromStringList(journal.madeFolders)},
        {QStringLiteral("files"), entries}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // QSaveFile syncs the new journal to disk before it takes the old one's place.
    if (const std::optional<QString> failure =
            writeWholeFile(journal.folder + QLatin1Char('/') + SiteWriteJournalName, bytes))
        return failure;
    // Syncing the folder makes the journal's entry itself outlast a crash, not only its content.
    if (!syncFolder(journal.folder))
        return QStringLiteral("the folder %1 cannot be synced to disk")
            .arg(QDir::toNativeSeparators(journal.folder));
    return std::nullopt;
}

std::optional<SiteWriteJournal> loadJournal(const QString &folder, QString *problem)
{
    // problem must not be null: every refusal writes its reason there.
    const auto fail = [problem](const QString &why) {
        *problem = why;
        return std::nullopt;
    };
    QFile file(folder + QLatin1Char('/') + SiteWriteJournalName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > LargestJournal)
        return fail(QStringLiteral("it is larger than any journal"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        return fail(error.errorString());
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toInt() != JournalFormat)
        return fail(QStringLiteral("it is of a format this version does not know"));

    SiteWriteJournal journal;
    journal.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    journal.id = root.value(QStringLiteral("id")).toString();
    journal.purpose = root.value(QStringLiteral("purpose")).toString();
    const QString state = root.value(QStringLiteral("state")).toString();
    const auto named = std::find_if(StateNames.cbegin(), StateNames.cend(),
                                    [&state](const auto &entry) { return entry.second == state; });
    // The id becomes part of file names: it must be a plain word.
    const bool plainId = !journal.id.isEmpty() && journal.id.size() <= 32 &&
                         std::all_of(journal.id.cbegin(), journal.id.cend(), [](QChar c) {
                             // Letters and digits below 128 only, at most 32 of them: an id such
                             // as "a/b" or ".." is refused because '/' and '.' fail the test.
                             return c.isLetterOrNumber() && c.unicode() < 128;
                         });
    if (named == StateNames.cend() || !plainId)
        return fail(QStringLiteral("it is not a journal of this program"));
    journal.state = named->first;
    for (const QJsonValue &made : root.value(QStringLiteral("folders")).toArray()) {
        // A value that is not a string reads as empty and is refused here like a path outside.
        if (!staysInside(made.toString()))
            return fail(QStringLiteral("it names a folder outside its own"));
        journal.madeFolders << made.toString();
    }
    for (const QJsonValue &value : root.value(QStringLiteral("files")).toArray()) {
        // A value that is not an object yields an empty path, which staysInside refuses.
        const QJsonObject object = value.toObject();
        SiteWriteJournal::Entry entry;
        entry.path = object.value(QStringLiteral("path")).toString();
        if (!staysInside(entry.path))
            return fail(QStringLiteral("it names a file outside its folder"));
        if (!readHash(object.value(QStringLiteral("before")), entry.before) ||
            !readHash(object.value(QStringLiteral("after")), entry.after))
            return fail(QStringLiteral("it names a content that is no hash"));
        journal.entries.append(entry);
    }
    return journal;
}

bool syncFolder(const QString &folder)
{
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}
