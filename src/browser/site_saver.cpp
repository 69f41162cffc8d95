/*
 * Crawls a site from one address into a growing list of items and fetches them one at a time
 * through a revalidating cache. It then writes every item that arrived in a single batch. add()
 * gives each new address a list position and a unique saved path. fetchNext() and fetched()
 * advance m_next along the list, while findReferences() appends each page's pictures and links.
 * finish() runs writeArrived() once and then emits finished. Setting m_finished makes later fetch
 * callbacks and cancel() do nothing.
 */
#include "browser/site_saver.h"

#include "browser/address.h"
#include "browser/fetch.h"
#include "browser/saved_files_record.h"
#include "browser/transfer_limits.h"
#include "browser/web_cache.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "page/page_writer.h"
#include "site/site_files.h"
#include "site/site_pages.h"
#include "site/site_write.h"
#include "site/site_write_journal.h"

#include <QDir>
#include <QFile>

namespace {

constexpr std::chrono::milliseconds IdleTimeout{15000};
// Pages are parsed for references, so they get a smaller size cap than pictures.
constexpr qint64 PageSizeLimit = 8 * 1024 * 1024;
constexpr qint64 PictureSizeLimit = 32 * 1024 * 1024;

QUrl withoutFragment(QUrl url)
{
    url.setFragment(QString());
    return url;
}

} // namespace

SiteSaver::SiteSaver(const QString &pageAddress, const QString &folder, int depth, QObject *parent)
    : QObject(parent), m_folder(folder), m_depth(depth), m_network(new CachedNetwork(this))
{
    // The site is saved as its server has it now: a copy in the cache is asked about, and comes
    // again only when it has changed.
    m_network->setUse(CacheUse::Revalidate);
    // An address that urlOfAddress rejects becomes an empty, invalid QUrl, which add() ignores.
    // The list then stays empty, and start() finishes at once as Complete with nothing saved.
    m_site = withoutFragment(urlOfAddress(pageAddress).value_or(QUrl()));
    add(m_site, true, 0);
}

SiteSaver::~SiteSaver()
{
    // m_fetch is a QPointer and is null once its Fetch is gone, so only a fetch still under way is
    // deleted here.
    delete m_fetch;
}

void SiteSaver::start()
{
    fetchNext();
}

void SiteSaver::cancel()
{
    if (m_finished)
        return;
    // Deleting the fetch under way drops its partial bytes: only items that arrived whole are
    // written.
    delete m_fetch;
    finish(End::Cancelled);
}

void SiteSaver::add(const QUrl &address, bool page, int depth)
{
    const QUrl url = withoutFragment(address);
    // Fragments are stripped, so "page#a" and "page#b" are one item.
    if (!url.isValid() || m_index.contains(url))
        return;
    // After 500 items, further addresses are dropped and the end becomes Limited, even if every
    // listed file then arrives.
    if (m_items.size() >= MaximumFiles) {
        m_limited = true;
        return;
    }
    Item item;
    item.address = url;
    item.page = page;
    item.depth = depth;
    // Two addresses that would share a file name get names of their own, and none takes the name
    // of the folder's record or journal.
    QString wanted = savedPathOf(url, m_site, page);
    // For example ".quorvane-saved" becomes "_.quorvane-saved", so no saved file lands on the
    // record or the journal.
    if (wanted.startsWith(QLatin1String(".quorvane-")))
        wanted.prepend(QLatin1Char('_'));
    item.savedPath = wanted;
    // Paths are compared lowercased, so names that differ only in case clash. The suffix is
    // rebuilt from wanted on each try. If "pics/a.png" is taken, the next tries are "pics/a-2.png"
    // and then "pics/a-3.png". A name with no dot after its last slash, such as "about", becomes
    // "about-2".
    for (int n = 2; m_paths.contains(item.savedPath.toLower()); ++n) {
        const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
        const QString suffix = QStringLiteral("-%1").arg(n);
        item.savedPath = dot > wanted.lastIndexOf(QLatin1Char('/'))
                             ? wanted.left(dot) + suffix + wanted.mid(dot)
                             : wanted + suffix;
    }
    // Both hashes store positions in m_items. That list only grows, so the positions stay valid.
    m_paths.insert(item.savedPath.toLower(), m_items.size());
    m_index.insert(url, m_items.size());
    m_items.append(item);
}

void SiteSaver::fetchNext()
{
    if (m_finished)
        return;
    emit progress(int(m_next), int(m_items.size()));
    // Whoever shows the progress may let the user cancel meanwhile.
    if (m_finished)
        return;
    if (m_next >= m_items.size()) {
        finish(m_limited ? End::Limited : End::Complete);
        return;
    }
    const Item &item = m_items.at(m_next);
    const QString address =
        item.address.isLocalFile() ? item.address.toLocalFile() : item.address.toString();
    // Each file has as long in all as a page download has.
    const TransferLimits limits{item.page ? PageSizeLimit : PictureSizeLimit, IdleTimeout,
                                std::chrono::seconds(60)};
    // Only one fetch exists at a time. fetched() calls fetchNext() again, so the items are fetched
    // strictly in list order.
    m_fetch = new Fetch(*m_network, address, limits, this);
    connect(m_fetch, &Fetch::finished, this, &SiteSaver::fetched);
}

void SiteSaver::fetched()
{
    Fetch *fetch = m_fetch;
    // A finished signal that arrives after a cancel or after the end is ignored.
    if (!fetch || m_finished)
        return;
    // deleteLater is used because this runs inside the fetch's own signal.
    fetch->deleteLater();
    m_fetch = nullptr;
    Item &item = m_items[m_next];
    ++m_next;
    const TransferResult &result = fetch->result();
    // A failed fetch is noted by its address, outside the folder, and the crawl goes on.
    if (!result.ok()) {
        ++m_failures;
        note(item.address.toString(), false,
             QStringLiteral("error: cannot be fetched: %1").arg(result.reason));
    } else if (m_bytes + result.bytes.size() > MaximumBytes) {
        m_limited = true;
        finish(End::Limited);
        return;
    } else {
        item.bytes = result.bytes;
        item.arrived = true;
        m_bytes += item.bytes.size();
        if (item.page)
            findReferences(item);
    }
    fetchNext();
}

void SiteSaver::findReferences(const Item &page)
{
    const QString base =
        page.address.isLocalFile() ? page.address.toLocalFile() : page.address.toString();
    const int depth = page.depth;
    // Pictures first, as the page asks for them, then the pages it links to.
    const QList<ShownReference> references = shownReferencesOf(readPage(page.bytes).page);
    // Pictures are taken at the page's own depth and may come from wherever mayFollow allows, so
    // even depth 0 saves the start page's pictures.
    for (const ShownReference &picture : references) {
        if (!picture.picture)
            continue;
        const std::optional<QUrl> url = urlOfAddress(resolveReference(picture.value, base));
        if (url && mayFollow(url->toString(), base))
            add(*url, false, depth);
    }
    // With a depth of 1, the start page at depth 0 adds its links at depth 1. Pages at depth 1 add
    // only their pictures.
    if (depth >= m_depth)
        return;
    for (const ShownReference &link : references) {
        if (link.picture)
            continue;
        const std::optional<QUrl> url =
            urlOfAddress(completePageAddress(resolveReference(link.value, base)));
        // Links are followed only to the same scheme, host and port as the start address.
        if (url && url->scheme() == m_site.scheme() && url->host() == m_site.host() &&
            url->port() == m_site.port())
            add(*url, true, depth + 1);
    }
}

// Builds the text written for a page. A reference to an item that arrived becomes a path relative
// to this page's saved path. Any other reference becomes its absolute form resolved against the
// page's original address, so it still leads there from the folder.
QByteArray SiteSaver::savedPage(const Item &page) const
{
    const QString base =
        page.address.isLocalFile() ? page.address.toLocalFile() : page.address.toString();
    QHash<QString, QString> values;
    for (const ShownReference &reference : shownReferencesOf(readPage(page.bytes).page)) {
        QString resolved = resolveReference(reference.value, base);
        if (!reference.picture)
            resolved = completePageAddress(resolved);
        const std::optional<QUrl> url = urlOfAddress(resolved);
        const qsizetype index = url ? m_index.value(withoutFragment(*url), -1) : -1;
        // Not saved: the reference leads where it led from the page's own address.
        values.insert(reference.key,
                      index >= 0 && m_items.at(index).arrived
                          ? relativeReference(page.savedPath, m_items.at(index).savedPath)
                          : resolveReference(reference.value, base));
    }
    // The page text is decoded, its reference values are replaced by key, and the text is encoded
    // again.
    return encodePageText(replaceValues(PageText::decode(page.bytes), values));
}

void SiteSaver::note(const QString &file, bool inFolder, const QString &detail)
{
    m_notes.append({file, inFolder, detail});
}

QStringList SiteSaver::messages(const QString &shownFolder) const
{
    // A slash is added only when missing, so "out" and "out/" both give "out/a.png".
    const QString folder =
        shownFolder.endsWith(QLatin1Char('/')) ? shownFolder : shownFolder + QLatin1Char('/');
    QStringList lines;
    for (const Note &note : m_notes)
        lines << (note.inFolder ? folder + note.file : note.file) + QStringLiteral(": ") +
                     note.detail;
    return lines;
}

QString savedFilesSummary(int files, const QString &folder)
{
    return files == 1 ? QStringLiteral("Saved 1 file to %1").arg(folder)
                      : QStringLiteral("Saved %1 files to %2").arg(files).arg(folder);
}

void SiteSaver::finish(End end)
{
    // m_finished is set before writing, so nothing during or after the write can fetch again or
    // finish twice.
    m_finished = true;
    writeArrived();
    emit finished(end);
}

void SiteSaver::writeArrived()
{
    struct Planned
    {
        QString savedPath;
        QByteArray hash;
        FileChange change;
    };
    QList<Planned> planned;
    // A save that was interrupted is finished or undone first: its record and its files then agree
    // again, and no file it wrote looks changed since.
    if (QFileInfo(m_folder).isDir())
        m_recovered = recoverInterruptedSiteWrites(m_folder);
    // The record is read after recovery, so it matches the files that recovery left behind.
    const SavedFilesRecord record = SavedFilesRecord::read(m_folder);
    const auto keep = [this](const QString &savedPath, const QString &why) {
        ++m_kept;
        note(savedPath, true, QStringLiteral("kept: ") + why);
    };
    for (const Item &item : std::as_const(m_items)) {
        if (!item.arrived)
            continue;
        const QString path = m_folder + QLatin1Char('/') + item.savedPath;
        // What a symbolic link of the user's leads to is not the folder's to replace.
        if (QFileInfo(path).isSymLink()) {
            keep(item.savedPath, QStringLiteral("a symbolic link is there"));
            continue;
        }
        // This catches a path whose parent folders lead out of m_folder through a link.
        if (!reallyInside(path, m_folder)) {
            keep(item.savedPath, QStringLiteral("a symbolic link leads from it out of the folder"));
            continue;
        }
        // Pages are rewritten before hashing, so the recorded hash matches the bytes actually
        // written.
        const QByteArray bytes = item.page ? savedPage(item) : item.bytes;
        const QByteArray hash = contentHash(bytes);
        const std::optional<QByteArray> current = fileContentHash(path);
        // A missing file is written. A present file is kept if the record lacks it or its hash
        // differs from the recorded one. If its current content already equals the new content, it
        // counts as saved and up to date and is not written. Otherwise it is replaced.
        if (current) {
            const std::optional<QByteArray> written = record.hashOf(item.savedPath);
            if (!written) {
                keep(item.savedPath, QStringLiteral("not made by Save Site As"));
                continue;
            }
            if (*written != *current) {
                keep(item.savedPath, QStringLiteral("changed since it was saved"));
                continue;
            }
            if (*current == hash) {
                ++m_saved;
                ++m_upToDate;
                continue;
            }
        }
        // A file brought up to date keeps the permissions it was given.
        planned.append({item.savedPath,
                        hash,
                        {path, current, bytes,
                         current ? std::optional(QFile::permissions(path)) : std::nullopt}});
    }
    if (planned.isEmpty())
        return;
    // The folder is made only when something is to be written. If it cannot be made, every planned
    // file counts as a failure.
    if (!QDir().mkpath(m_folder)) {
        for (const Planned &file : std::as_const(planned))
            note(file.savedPath, true, QStringLiteral("error: the folder cannot be made"));
        m_failures += int(planned.size());
        return;
    }

    const QString recordPath = m_folder + QLatin1Char('/') + SavedFilesRecord::FileName;
    // The record's hash as read now is the state expected before the write, just as each planned
    // file carries the hash seen earlier.
    const std::optional<QByteArray> recordRead = fileContentHash(recordPath);
    const QString purpose = QStringLiteral("saving the site of %1").arg(m_site.toString());
    // A file changed by someone else after it was looked at above is kept, and the rest written.
    for (;;) {
        // Each round rebuilds the record from the one read and the files still planned, so a file
        // dropped after a conflict is never recorded.
        SavedFilesRecord next = record;
        QList<FileChange> changes;
        for (const Planned &file : std::as_const(planned)) {
            next.set(file.savedPath, file.hash);
            changes.append(file.change);
        }
        // The record goes in the same batch as the files, so they are written together or not at
        // all.
        changes.append({recordPath, recordRead, next.bytes(), std::nullopt});
        const std::optional<SiteWriteFailure> failure = writeSiteFiles(m_folder, changes, purpose);
        if (!failure) {
            m_saved += int(planned.size());
            return;
        }
        const auto changed = std::find_if(planned.begin(), planned.end(), [&](const Planned &file) {
            return QDir::cleanPath(file.change.path) == QDir::cleanPath(failure->file);
        });
        // Only a Changed failure on a planned file drops that file and retries the rest. The loop
        // ends because planned shrinks each round. Any other failure, including a change to the
        // record itself, fails every remaining file.
        if (failure->kind == SiteWriteFailure::Kind::Changed && changed != planned.end()) {
            // If the file existed when first looked at, it was changed since; if it appeared after
            // that, no save made it.
            keep(changed->savedPath, changed->change.before
                                         ? QStringLiteral("changed since it was saved")
                                         : QStringLiteral("not made by Save Site As"));
            planned.erase(changed);
            if (planned.isEmpty())
                return;
            continue;
        }
        for (const Planned &file : std::as_const(planned))
            note(file.savedPath, true, QStringLiteral("error: not saved: ") + failure->reason);
        m_failures += int(planned.size());
        return;
    }
}
