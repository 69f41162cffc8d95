/*
 * Builds the data for a site map. siteMapOf lists the page files, indexes each by its clean
 * absolute path, and reads every readable page. It takes the links of the page's shown elements
 * from linksOf and resolves each to a file on this computer with linkedFile. Targets that do not
 * exist are added as missing pages, and each pair of pages gets one link. Finally markOrphans
 * walks the links from the home page.
 */
#include "site/site_map.h"

#include "browser/address.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "site/site_check.h"
#include "site/site_files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Every link of the page's shown elements.
QStringList linksOf(const Page &page)
{
    QStringList links;
    // Slots are numbered from 1 up to and including SlotCount.
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        if (page.button(slot).shown)
            links << page.button(slot).link;
        if (page.label(slot).shown)
            links << page.label(slot).link;
        if (page.picture(slot).shown)
            links << page.picture(slot).link;
    }
    // A shown element without a link gives an empty string, which is dropped here.
    links.removeAll(QString());
    return links;
}

// The page file of this computer that a link of the page leads to, clean and absolute. A full
// path leads from the site's folder, as the site check and the export read it.
std::optional<QString> linkedFile(const QString &link, const QString &pagePath,
                                  const QString &siteFolder)
{
    const QString page = splitLink(link).page;
    // An absolute page part is taken from the site's folder, and the rest of the link is appended
    // unchanged.
    const QString fromSite =
        QDir::isAbsolutePath(page) ? siteRootPath(page, siteFolder) + splitLink(link).rest : link;
    const QString address = completePageAddress(resolveReference(fromSite, pagePath));
    const std::optional<QUrl> url = urlOfAddress(address);
    // Web addresses and anything else that is not a local file give nothing, so the caller skips
    // them.
    if (!url || !url->isLocalFile())
        return std::nullopt;
    return QDir::cleanPath(url->toLocalFile());
}

void markOrphans(SiteMap &map, int home)
{
    QList<QList<int>> targets(map.pages.size());
    for (const SiteMap::Link &link : map.links)
        targets[link.from] << link.to;
    QList<bool> reached(map.pages.size(), false);
    QList<int> waiting{home};
    reached[home] = true;
    while (!waiting.isEmpty()) {
        // takeLast makes this a depth-first walk. Each page is queued at most once because
        // `reached` is set before queuing.
        for (const int target : targets[waiting.takeLast()]) {
            if (!reached[target]) {
                reached[target] = true;
                waiting << target;
            }
        }
    }
    for (qsizetype i = 0; i < map.pages.size(); ++i)
        map.pages[i].orphan = !reached[i] && !map.pages[i].missing;
}

} // namespace

int SiteMap::pageOf(const QString &file) const
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Linear search; the first equal path wins.
        if (pages[i].file == file)
            return int(i);
    }
    return -1;
}

SiteMap siteMapOf(const QString &folder)
{
    const QDir root(QDir::cleanPath(QDir(folder).absolutePath()));
    const QStringList files = sitePageFiles(root.path());
    SiteMap map;
    QHash<QString, int> places;
    for (const QString &file : files) {
        // The key uses the same clean absolute form that linkedFile returns, so lookups compare
        // like with like.
        places.insert(QDir::cleanPath(root.absoluteFilePath(file)), int(map.pages.size()));
        map.pages.append({file, {}, file == HomePageName, false, false});
    }
    QSet<QPair<int, int>> linked;
    for (qsizetype from = 0; from < files.size(); ++from) {
        const QString path = root.absoluteFilePath(files[from]);
        const PageFileReading reading = readPageFile(path);
        // Such pages stay in the map with an empty title and no outgoing links.
        if (reading.status != PageFileReading::Status::Read || !reading.text.hasPageLines())
            continue;
        const Page page = readPage(reading.text).page;
        map.pages[from].title = page.title;
        for (const QString &link : linksOf(page)) {
            const std::optional<QString> target = linkedFile(link, path, root.absolutePath());
            if (!target)
                continue;
            int to = places.value(*target, -1);
            const bool missing = to < 0 && !QFileInfo(*target).isFile();
            // An existing file that is not a listed page, such as a non-page file, is left out.
            if (to < 0 && !missing)
                continue;
            if (to < 0) {
                const QString relative = root.relativeFilePath(*target);
                to = int(map.pages.size());
                // Registering the missing target lets later links to it reuse the same index.
                places.insert(*target, to);
                map.pages.append({relative.startsWith(QLatin1String("../")) ? *target : relative,
                                  {},
                                  false,
                                  false,
                                  true});
            }
            // Self-links are dropped, and `linked` keeps one arrow per ordered pair.
            if (to == from || linked.contains({int(from), to}))
                continue;
            linked.insert({int(from), to});
            map.links.append({int(from), to, map.pages[to].missing});
        }
    }
    // Without a home page, every page keeps orphan false.
    if (const int home = map.pageOf(HomePageName); home >= 0 && map.pages[home].home)
        markOrphans(map, home);
    return map;
}
