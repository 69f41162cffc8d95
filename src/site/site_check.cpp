#include "site/site_check.h"

#include "browser/address.h"
#include "document/caption_fit.h"
#include "document/page_font.h"
#include "page/page_fields.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "site/contrast_check.h"
#include "site/page_layout_check.h"
#include "site/picture_files.h"
#include "site/readability_check.h"
#include "site/site_files.h"
#include "site/site_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// What one page gave: its problems, the pages of the site it links to (by their places in the
// list of the site's pages) and its web references.
struct PageOutcome
{
    QList<SiteProblem> problems;
    QList<int> linkedPages;
    QList<WebReference> webReferences;
};

// The place of each page of the site in the list of its pages, by its absolute, clean path. Only
// read once made, by every thread of the check.
using PagePlaces = QHash<QString, int>;

QString quoted(const QString &reference)
{
    return QStringLiteral("\"%1\"").arg(reference);
}

// The line that the reading of a page stopped at, counted from 1: the last line of the key, or for
// a slot past 100 the line of its kind's count. Nothing when no line has it.
std::optional<int> lineOfStop(const PageText &text, const QString &key)
{
    const auto lastLineOf = [&text](const QString &lineKey) -> std::optional<int> {
        if (const std::optional<qsizetype> line = text.lastLineOf(lineKey))
            return int(*line);
        return std::nullopt;
    };
    if (const std::optional<int> line = lastLineOf(key))
        return line;
    if (const std::optional<ElementKey> parts = parseElementKey(key))
        return lastLineOf(countKey(parts->kind));
    return std::nullopt;
}

class PageChecker
{
public:
    PageChecker(const QString &root, const PagePlaces &pages, PictureFiles &pictures,
                const SiteCheckOptions &options, const ReadabilitySetup &readability)
        : m_root(root), m_realRoot(QFileInfo(root).canonicalFilePath()), m_pages(pages),
          m_pictures(pictures), m_measure(options.buttonFont.value_or(pageFont()),
                                          options.labelFont.value_or(pageFont())),
          m_readability(readability), m_unsaved(options.unsavedPage)
    {}

    PageOutcome check(const QString &file)
    {
        m_file = file;
        m_path = m_root.absoluteFilePath(file);
        m_outcome = {};
        // A reference resolves the same way from every page of a folder, and the pages come
        // folder by folder: what the pages before found out holds for this one.
        const QString folder = QFileInfo(m_path).path();
        if (folder != m_folder) {
            m_folder = folder;
            m_links.clear();
            m_pictureFiles.clear();
        }
        const PageFileReading reading = m_unsaved && m_unsaved->path == m_path
                                            ? PageFileReading{PageFileReading::Status::Read,
                                                              PageText::fromText(m_unsaved->text),
                                                              {}}
                                            : readPageFile(m_path);
        if (reading.status != PageFileReading::Status::Read) {
            report(ProblemPlace::page(), ProblemCategory::Unreadable,
                   QStringLiteral("cannot be read: %1").arg(reading.error));
            return std::move(m_outcome);
        }
        if (!reading.text.hasPageLines()) {
            report(ProblemPlace::page(), ProblemCategory::Unreadable,
                   QStringLiteral("holds no page lines"));
            return std::move(m_outcome);
        }
        const PageReading page = readPage(reading.text);
        if (!page.complete) {
            const std::optional<int> line = lineOfStop(reading.text, page.stoppedAt);
            const QString where =
                line ? QStringLiteral("line %1 (%2)").arg(*line).arg(page.stoppedAt)
                     : page.stoppedAt;
            report(ProblemPlace::page(), ProblemCategory::Unreadable,
                   QStringLiteral("reading stops at %1: %2").arg(where, page.reason));
        }
        checkReferences(page.page);
        const QList<ShownElement> elements =
            shownElements(page.page, [this](const PictureBlock &picture) {
                const std::optional<QString> file = localPicture(picture.source);
                return file ? m_pictures.check(*file).size : QSize();
            });
        m_outcome.problems += layoutProblems(m_file, page.page, elements, m_measure);
        m_outcome.problems +=
            m_readability.problems(m_file, page.page, elements, backgroundBox(page.page));
        return std::move(m_outcome);
    }

private:
    void report(const ProblemPlace &place, const QString &category, const QString &detail)
    {
        m_outcome.problems.append({m_file, place, category, detail});
    }

    // A path for the user: relative to the site when the file is in it.
    QString shownPath(const QString &path) const
    {
        const QString relative = m_root.relativeFilePath(path);
        return relative.startsWith(QLatin1String("../")) ? QDir::toNativeSeparators(path)
                                                         : relative;
    }

    // A full path names a file from the site's folder, which is the server's root once the site
    // is published; other references are left to resolveReference.
    QString fromSiteRoot(const QString &reference) const
    {
        if (!QDir::isAbsolutePath(reference))
            return reference;
        return siteRootPath(reference, m_root.absolutePath());
    }

    // Whether a file that is there lies in the site's folder once symbolic links are followed,
    // as an export reads it: one a link leads to from outside is never exported.
    bool reallyInSite(const QString &path) const
    {
        const QString real = QFileInfo(path).canonicalFilePath();
        return real.isEmpty() || m_realRoot.isEmpty() || real == m_realRoot ||
               (real.startsWith(m_realRoot) && real.at(m_realRoot.size()) == QLatin1Char('/'));
    }

    // Whether a path is the site's folder or lies in it.
    bool inSite(const QString &path) const
    {
        const QString root = m_root.absolutePath();
        return path == root || (path.startsWith(root) && path.size() > root.size() &&
                                path.at(root.size()) == QLatin1Char('/'));
    }

    // Where a picture reference leads: a file of this computer, a web address or nowhere.
    struct PictureAddress
    {
        std::optional<QString> file;
        std::optional<QString> web;
        // The file is there, but outside the site's folder; or a full path read from the site's
        // folder names no file there but does from the computer's root: the site was copied, or a
        // subfolder of it is checked.
        bool outside = false;
        // "//host/x.png": no file of this computer, and no picture once the site is exported.
        bool otherComputers = false;
    };

    const PictureAddress &pictureAddress(const QString &reference)
    {
        if (const auto found = m_pictureFiles.constFind(reference); found != m_pictureFiles.cend())
            return *found;
        PictureAddress address;
        if (isNetworkPath(reference)) {
            address.otherComputers = true;
            return *m_pictureFiles.insert(reference, address);
        }
        const QString resolved = resolveReference(fromSiteRoot(reference), m_path);
        if (const std::optional<QUrl> url = urlOfAddress(resolved)) {
            if (url->isLocalFile())
                address.file = QDir::cleanPath(url->toLocalFile());
            else
                address.web = url->toString();
        }
        if (address.file && (!inSite(*address.file) || !reallyInSite(*address.file)))
            address.outside = QFileInfo::exists(*address.file);
        else if (address.file && QDir::isAbsolutePath(reference))
            address.outside =
                !QFileInfo::exists(*address.file) && QFileInfo::exists(QDir::cleanPath(reference));
        return *m_pictureFiles.insert(reference, address);
    }

    // Where the canvas draws the page's background picture: at its own size from the top-left
    // corner, nowhere when its file is missing or no picture, anywhere when it is on the web.
    QRect backgroundBox(const Page &page)
    {
        if (page.background.isEmpty())
            return {};
        const PictureAddress &address = pictureAddress(page.background);
        if (address.file)
            return QRect(QPoint(0, 0), m_pictures.check(*address.file).size);
        return address.web ? backgroundOfUnknownSize() : QRect();
    }

    std::optional<QString> localPicture(const QString &reference)
    {
        if (reference.isEmpty())
            return std::nullopt;
        return pictureAddress(reference).file;
    }

    // Where a link leads once followed: a page file of this computer, whether it exists, or a web
    // address; and why it is broken, when it is.
    struct LinkTarget
    {
        std::optional<QString> page;
        // The page's place among the site's pages; -1 for a page outside the site.
        int place = -1;
        std::optional<QString> web;
        QString broken;
    };

    const LinkTarget &linkTarget(const QString &link)
    {
        if (const auto found = m_links.constFind(link); found != m_links.cend())
            return *found;
        LinkTarget target;
        if (isNetworkPath(link)) {
            target.broken =
                QStringLiteral("%1 is a path of another computer, which an export leaves out")
                    .arg(quoted(link));
            return *m_links.insert(link, target);
        }
        // Followed as a click on the published site follows it: resolved against the page, or a
        // full path against the site's folder, then completed. A place in the page ("#top") or a
        // query is no part of the file.
        const QString resolved = resolveReference(fromSiteRoot(link), m_path);
        const QString address = completePageAddress(resolved);
        if (const std::optional<QUrl> url = urlOfAddress(address)) {
            if (url->isLocalFile()) {
                target.page = QDir::cleanPath(url->toLocalFile());
                target.place = m_pages.value(*target.page, -1);
                target.broken = brokenLink(link, *target.page, resolved);
            } else {
                target.web = url->toString();
            }
        }
        return *m_links.insert(link, target);
    }

    // Why a link to the page file is broken, or nothing when it is not. `resolved` is where the
    // link leads before it is completed to a page.
    QString brokenLink(const QString &link, const QString &page, const QString &resolved) const
    {
        const bool exists = QFileInfo(page).isFile();
        // The file the link names itself, when that is not the page: "doc.txt" is completed to
        // "doc.txt/index.qvif".
        QString named;
        if (const std::optional<QUrl> url = urlOfAddress(resolved); url && url->isLocalFile())
            named = QDir::cleanPath(url->toLocalFile());
        const bool namesAFile = !exists && named != page && QFileInfo(named).isFile();
        if ((exists || namesAFile) &&
            (!inSite(exists ? page : named) || !reallyInSite(exists ? page : named)))
            return QStringLiteral("%1 leads to %2, which is outside the site folder")
                .arg(quoted(link), shownPath(exists ? page : named));
        if (exists)
            return {};
        if (namesAFile)
            return QStringLiteral("%1 leads to %2, which is not a page file")
                .arg(quoted(link), shownPath(named));
        // A full path that names nothing from the site's folder may name a page of the computer.
        if (const QString asGiven = QDir::cleanPath(splitLink(link).page);
            QDir::isAbsolutePath(link) && !inSite(asGiven) &&
            QFileInfo(completePageAddress(asGiven)).isFile())
            return QStringLiteral("%1 leads to %2, which is outside the site folder")
                .arg(quoted(link), shownPath(completePageAddress(asGiven)));
        return QStringLiteral("%1 leads to %2, which does not exist")
            .arg(quoted(link), shownPath(page));
    }

    void checkReferences(const Page &page)
    {
        checkPicture(ProblemPlace::page(), page.background);
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            const PictureBlock &picture = page.picture(slot);
            if (!picture.shown)
                continue;
            const ProblemPlace place = ProblemPlace::element(ElementKind::Picture, slot);
            checkPicture(place, picture.source);
            checkLink(place, picture.link);
        }
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            if (page.button(slot).shown)
                checkLink(ProblemPlace::element(ElementKind::Button, slot), page.button(slot).link);
        }
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            if (page.label(slot).shown)
                checkLink(ProblemPlace::element(ElementKind::Label, slot), page.label(slot).link);
        }
    }

    void checkPicture(const ProblemPlace &place, const QString &reference)
    {
        if (reference.isEmpty())
            return;
        const PictureAddress &address = pictureAddress(reference);
        if (address.web)
            m_outcome.webReferences.append({*address.web, m_file, place, true});
        if (address.otherComputers) {
            report(place, ProblemCategory::MissingPicture,
                   QStringLiteral("%1: a path of another computer").arg(quoted(reference)));
            return;
        }
        if (!address.file)
            return;
        if (address.outside) {
            report(place, ProblemCategory::MissingPicture,
                   QStringLiteral("%1: outside the site folder").arg(quoted(reference)));
            return;
        }
        const PictureFiles::State state = m_pictures.check(*address.file);
        if (!state.failure.isEmpty())
            report(place, ProblemCategory::MissingPicture,
                   QStringLiteral("%1: %2").arg(quoted(reference), state.failure));
    }

    void checkLink(const ProblemPlace &place, const QString &link)
    {
        if (link.isEmpty())
            return;
        const LinkTarget &target = linkTarget(link);
        if (target.web)
            m_outcome.webReferences.append({*target.web, m_file, place, false});
        if (target.place >= 0)
            m_outcome.linkedPages.append(target.place);
        if (!target.broken.isEmpty())
            report(place, ProblemCategory::BrokenLink, target.broken);
    }

    QDir m_root;
    // The site's folder as it really is, symbolic links followed.
    QString m_realRoot;
    const PagePlaces &m_pages;
    PictureFiles &m_pictures;
    CaptionMeasure m_measure;
    PageReadability m_readability;
    std::optional<SiteCheckOptions::UnsavedPage> m_unsaved;
    QString m_file;
    QString m_path;
    PageOutcome m_outcome;
    QString m_folder;
    QHash<QString, LinkTarget> m_links;
    QHash<QString, PictureAddress> m_pictureFiles;
};

// The pages that no link path from the home page reaches, when the site has one.
QList<SiteProblem> orphans(const QString &root, const QStringList &files, const PagePlaces &pages,
                           const std::vector<PageOutcome> &outcomes)
{
    const int home = pages.value(QDir::cleanPath(root + QLatin1Char('/') + HomePageName), -1);
    if (home < 0)
        return {};
    std::vector<bool> reached(std::size_t(files.size()), false);
    QList<int> waiting{home};
    reached[std::size_t(home)] = true;
    while (!waiting.isEmpty()) {
        const int page = waiting.takeLast();
        for (const int target : outcomes[std::size_t(page)].linkedPages) {
            if (!reached[std::size_t(target)]) {
                reached[std::size_t(target)] = true;
                waiting.append(target);
            }
        }
    }
    QList<SiteProblem> problems;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!reached[std::size_t(i)])
            problems.append({files[i], ProblemPlace::page(), ProblemCategory::Orphan,
                             QStringLiteral("no link path from %1 reaches it").arg(HomePageName)});
    }
    return problems;
}

} // namespace

std::optional<QString> siteFolderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("no such folder: %1").arg(folder);
    if (!info.isDir())
        return QStringLiteral("not a folder: %1").arg(folder);
    if (!info.isReadable() || !info.isExecutable() || !QDir(folder).isReadable())
        return QStringLiteral("the folder cannot be read: %1").arg(folder);
    return std::nullopt;
}

SiteCheck checkSiteFiles(const QString &folder, const SiteCheckOptions &options)
{
    SiteCheck check;
    const SiteReadHold hold = holdSiteForReading(folder);
    check.recovered = hold.recovered;
    if (!hold.busy.isEmpty()) {
        check.busy = hold.busy;
        return check;
    }
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList leftovers;
    const QStringList files = sitePageFiles(root, &leftovers);
    check.pageCount = int(files.size());

    PagePlaces pages;
    pages.reserve(files.size());
    for (int i = 0; i < files.size(); ++i)
        pages.insert(QDir::cleanPath(root + QLatin1Char('/') + files[i]), i);
    PictureFiles pictures;
    std::vector<PageOutcome> outcomes(std::size_t(files.size()));
    std::atomic_int next = 0;
    std::atomic_int checked = 0;
    const auto cancelled = [&options] { return options.cancel && options.cancel->load(); };
    // Each thread takes the next page until none is left; every outcome has its own place.
    const auto work = [&](PageChecker &checker, bool reports) {
        for (int page = next++; page < files.size() && !cancelled(); page = next++) {
            outcomes[std::size_t(page)] = checker.check(files[page]);
            const int done = ++checked;
            if (reports && options.progress)
                options.progress(done, int(files.size()));
        }
    };
    // A thread of its own is worth starting only for a site of some size.
    constexpr int PagesPerThread = 32;
    const int helpers =
        qBound(0, qMin(QThread::idealThreadCount(), 8) - 1, int(files.size() / PagesPerThread));
    // The fonts, colours and dictionary are resolved on this thread before any other thread
    // works with them.
    const ReadabilitySetup readability = ReadabilitySetup::prepare(root, options);
    check.spellingNotChecked = readability.spellingNotChecked;
    if (!readability.siteWordsProblem.isEmpty())
        check.warnings.append({SiteWords::FileName, readability.siteWordsProblem});
    PageChecker checker(root, pages, pictures, options, readability);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < helpers; ++i) {
        threads.emplace_back(QThread::create([&] {
            PageChecker own(root, pages, pictures, options, readability);
            work(own, false);
        }));
        threads.back()->start();
    }
    work(checker, true);
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    if (options.progress)
        options.progress(checked, int(files.size()));
    if (cancelled()) {
        check.cancelled = true;
        return check;
    }

    for (PageOutcome &outcome : outcomes) {
        check.problems += outcome.problems;
        check.webReferences += outcome.webReferences;
    }
    check.problems += orphans(root, files, pages, outcomes);
    // Interrupted writes were finished or undone before the check: what is still beside a page
    // is the user's to look at, and is never removed unasked.
    for (const QString &leftover : std::as_const(leftovers))
        check.problems.append({leftover, ProblemPlace::page(), ProblemCategory::Leftover,
                               leftoverOf(QFileInfo(leftover).fileName())->why});
    sortProblems(check.problems);
    return check;
}
