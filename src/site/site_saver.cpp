/*
 * Saves a site one fetch at a time. The constructor queues the start page; fetchNext starts a
 * Fetch for the item at m_next; fetched keeps its bytes and, for a page, findReferences queues its
 * pictures and, within the depth, its links on the same server; then fetchNext moves on. m_items
 * is both the queue and the record of what arrived; m_index maps a fragment-less address to its
 * item, and m_paths a lower-cased saved path to its item, so each address and each file name
 * occurs once. finish runs once, writes every arrived item, and every later signal is ignored.
 */
#include "site/site_saver.h"

#include "browser/address.h"
#include "browser/fetch.h"
#include "browser/transfer_limits.h"
#include "browser/web_cache.h"
#include "page/page_text.h"
#include "page/page_writer.h"
#include "site/site_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Limits for each file: 8 MiB for a page, 32 MiB for a picture, and 15 seconds without data,
// beside the total time set in fetchNext.
constexpr std::chrono::milliseconds IdleTimeout{15000};
constexpr qint64 PageSizeLimit = 8 * 1024 * 1024;
constexpr qint64 PictureSizeLimit = 32 * 1024 * 1024;

// Items are keyed without the fragment, so "a.html#top" and "a.html#end" are one item and one
// fetch.
QUrl withoutFragment(QUrl url)
{
    url.setFragment(QString());
    return url;
}

} // namespace

SiteSaver::SiteSaver(const QString &pageAddress, const QString &folder, int depth, QObject *parent)
    : QObject(parent), m_folder(folder), m_depth(depth), m_network(new CachedNetwork(this))
{
    // What was just browsed is taken from the cache, and only what is missing from the server.
    m_network->setUse(CacheUse::PreferCache);
    // An address that gives no URL leaves m_site empty; add refuses it as invalid, and start then
    // finishes at once as Complete with nothing saved.
    m_site = withoutFragment(urlOfAddress(pageAddress).value_or(QUrl()));
    add(m_site, true, 0);
}

SiteSaver::~SiteSaver()
{
    // m_fetch is a QPointer, so a Fetch already deleted leaves it null, and deleting null does
    // nothing.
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
    // The fetch under way is deleted so that it transfers nothing more, and its item is never
    // marked arrived.
    delete m_fetch;
    finish(End::Cancelled);
}

void SiteSaver::add(const QUrl &address, bool page, int depth)
{
    const QUrl url = withoutFragment(address);
    if (!url.isValid() || m_index.contains(url))
        return;
    // Past the cap, new addresses are dropped, but the items already queued are still fetched; the
    // end is then reported as Limited.
    if (m_items.size() >= MaximumFiles) {
        m_limited = true;
        return;
    }
    Item item;
    item.address = url;
    item.page = page;
    item.depth = depth;
    // Two addresses that would share a file name get names of their own.
    const QString wanted = savedPathOf(url, m_site, page);
    item.savedPath = wanted;
    // A name is free when no other saved path matches it ignoring case. "img/logo.png" taken gives
    // "img/logo-2.png", then "-3"; a dot counts only after the last slash, so "v1.0/index" gives
    // "v1.0/index-2".
    for (int n = 2; m_paths.contains(item.savedPath.toLower()); ++n) {
        const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
        const QString suffix = QStringLiteral("-%1").arg(n);
        item.savedPath = dot > wanted.lastIndexOf(QLatin1Char('/'))
                             ? wanted.left(dot) + suffix + wanted.mid(dot)
                             : wanted + suffix;
    }
    // The stored indices stay valid because items are only ever appended.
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
    // The queue grows as pages arrive, so its end is reached only once no fetched page added more.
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
    // The Fetch's finished signal drives the loop; m_fetch is kept so that cancel and the
    // destructor can end it.
    m_fetch = new Fetch(*m_network, address, limits, this);
    connect(m_fetch, &Fetch::finished, this, &SiteSaver::fetched);
}

void SiteSaver::fetched()
{
    Fetch *fetch = m_fetch;
    // A signal arriving after finish, or with no fetch under way, is ignored.
    if (!fetch || m_finished)
        return;
    // deleteLater, because this runs inside the Fetch's own signal.
    fetch->deleteLater();
    m_fetch = nullptr;
    Item &item = m_items[m_next];
    ++m_next;
    const TransferResult &result = fetch->result();
    // A failed item stays not arrived, so savedPage leaves references to it absolute.
    if (!result.ok()) {
        ++m_failures;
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
    const PageReferences references = referencesOf(PageText::decode(page.bytes));
    const int depth = page.depth;
    for (const QString &picture : references.pictures) {
        const std::optional<QUrl> url = urlOfAddress(resolveReference(picture, base));
        if (url && mayFollow(url->toString(), base))
            add(*url, false, depth);
    }
    // With m_depth 1, the start page (depth 0) queues its links at depth 1, and those pages queue
    // only their pictures.
    if (depth >= m_depth)
        return;
    for (const QString &link : references.links) {
        const std::optional<QUrl> url =
            urlOfAddress(completePageAddress(resolveReference(link, base)));
        if (url && url->scheme() == m_site.scheme() && url->host() == m_site.host() &&
            url->port() == m_site.port())
            add(*url, true, depth + 1);
    }
}

QByteArray SiteSaver::savedPage(const Item &page) const
{
    const QString base =
        page.address.isLocalFile() ? page.address.toLocalFile() : page.address.toString();
    const QString text = replaceReferences(
        PageText::decode(page.bytes), [&](const QString &reference, bool picture) {
            QString resolved = resolveReference(reference, base);
            if (!picture)
                resolved = completePageAddress(resolved);
            const std::optional<QUrl> url = urlOfAddress(resolved);
            // -1 when the reference is no address or was never queued.
            const qsizetype index = url ? m_index.value(withoutFragment(*url), -1) : -1;
            if (index >= 0 && m_items.at(index).arrived)
                return relativeReference(page.savedPath, m_items.at(index).savedPath);
            // Not saved: the reference leads where it led from the page's own address.
            return resolveReference(reference, base);
        });
    return encodePageText(text);
}

void SiteSaver::finish(End end)
{
    m_finished = true;
    for (const Item &item : std::as_const(m_items)) {
        if (!item.arrived)
            continue;
        const QString path = m_folder + QLatin1Char('/') + item.savedPath;
        QSaveFile file(path);
        const QByteArray bytes = item.page ? savedPage(item) : item.bytes;
        // mkpath makes the folders a nested saved path needs; QSaveFile writes each file whole or
        // not at all, and a failure is counted and skipped.
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.commit()) {
            ++m_failures;
            continue;
        }
        ++m_saved;
    }
    // Emitted only after the writing, so filesSaved and failures are final when it arrives.
    emit finished(end);
}
