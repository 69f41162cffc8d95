#include "site/site_export.h"

#include "document/page_font.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "site/export_files.h"
#include "site/export_paths.h"
#include "site/export_report.h"
#include "site/exported_reference.h"
#include "site/page_html.h"
#include "site/page_threads.h"
#include "site/site_files.h"
#include "site/site_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The page files worked on at once hold at most this many bytes; see PageBytesBudget.
constexpr qint64 MostPageBytesAtOnce = 16 * 1024 * 1024;

bool isInside(const QString &path, const QString &folder)
{
    return path == folder ||
           path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Why a place may not receive the export, or nothing when it may.
std::optional<QString> refusalOfPlace(const QFileInfo &output, const QString &source)
{
    if (output.isSymLink())
        return QStringLiteral("%1 is a symbolic link; give the folder it leads to")
            .arg(output.filePath());
    if (output.isRoot() || (output.exists() && isInside(source, output.canonicalFilePath())))
        return QStringLiteral("%1 is the site's folder or a folder above it, so the export would "
                              "be written among the site's own files; give a folder outside the "
                              "site")
            .arg(output.filePath());
    if (output.exists() && !output.isDir())
        return QStringLiteral("%1 is not a folder").arg(output.filePath());
    return std::nullopt;
}

// Why a folder, once what earlier exports left halfway is finished, may not receive the export,
// or nothing when it may.
std::optional<QString> refusalOfFolder(const QFileInfo &output)
{
    const QDir dir(output.filePath());
    if (output.isDir() &&
        !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) &&
        !QFileInfo(dir.filePath(ExportMarkerName)).isFile())
        return QStringLiteral("%1 is not empty and no export made it; give a new or empty folder, "
                              "so that no file of yours is replaced")
            .arg(output.filePath());
    return std::nullopt;
}

// Where the site's file at `path` really is, following symbolic links: empty when it is nowhere
// (a link that leads nowhere, or round in a loop).
QString realPathOf(const QString &site, const QString &path)
{
    return QFileInfo(site + QLatin1Char('/') + path).canonicalFilePath();
}

// The same for a page file of the site, whose folders are real ones (sitePageFiles enters no
// folder a symbolic link leads to), so that only a page that is itself a link need be followed:
// most of an export's calls to the system would otherwise go to finding that out.
QString realPathOfPage(const QString &site, const QString &path)
{
    const QFileInfo page(site + QLatin1Char('/') + path);
    if (page.isSymLink())
        return page.canonicalFilePath();
    return page.exists() ? page.filePath() : QString();
}

// Whether the output's file at `path` is one of those kept, or lies in a kept folder.
bool isKept(const QString &path, const QList<KeptFile> &kept)
{
    return std::any_of(kept.cbegin(), kept.cend(), [&path](const KeptFile &file) {
        return path == file.path || path.startsWith(file.path + QLatin1Char('/'));
    });
}

// What a web page kept in the output (the user's edit, say) now links to in vain: the web pages
// this export removed, as " (it links to a.html, which this export removed)"; empty when none.
QString deadLinksOf(const QString &output, const QString &kept, const QStringList &removed)
{
    if (removed.isEmpty() || !kept.endsWith(QLatin1String(".html")))
        return {};
    QFile file(output + QLatin1Char('/') + kept);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A web page of the user's may be of any size; its first few MB hold its links.
    const QString html = QString::fromUtf8(file.read(8 << 20));
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*[\"']([^\"'#?]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString folder = QFileInfo(kept).path();
    QStringList dead;
    for (auto match = href.globalMatch(html); match.hasNext();) {
        const QString link = QUrl::fromPercentEncoding(match.next().captured(1).toUtf8());
        if (link.isEmpty() || link.contains(QLatin1Char(':')) || link.startsWith(QLatin1Char('/')))
            continue;
        const QString target =
            QDir::cleanPath(folder == QLatin1String(".") ? link : folder + QLatin1Char('/') + link);
        if (removed.contains(target) && !dead.contains(target))
            dead << target;
    }
    if (dead.isEmpty())
        return {};
    return QStringLiteral(" (it links to %1, which this export removed)")
        .arg(dead.join(QStringLiteral(", ")));
}

QString outsideTheSite()
{
    return QStringLiteral("left out: a symbolic link leads from it outside the site");
}

// Reads a page file as a page; nothing, with why in `error`, when it cannot be read as one.
std::optional<PageReading> readSitePage(const QString &file, QString &error)
{
    const PageFileReading read = readPageFile(file);
    if (read.status != PageFileReading::Status::Read) {
        error = QStringLiteral("cannot be read: %1").arg(read.error);
        return std::nullopt;
    }
    if (!read.text.hasPageLines()) {
        error = QStringLiteral("holds no page lines");
        return std::nullopt;
    }
    return readPage(read.text);
}

// What the first reading of a page keeps: enough to name the page in the others' links and to
// say what is wrong with it. The page itself is read again when it is written: reading is a small
// part of an export, and the pages of a site of thousands kept whole would take hundreds of MB.
struct PageSurvey
{
    QString path;
    bool outsideSite = false;
    // Why the page cannot be exported; empty when it can.
    QString error;
    QString title;
    bool complete = true;
    QString stoppedAt;
    QString reason;
};

// Reads every page of the site at `paths` for what PageSurvey keeps, a few at a time.
std::vector<PageSurvey> surveyPages(const QString &site, const QStringList &paths,
                                    PageBytesBudget &budget, const std::function<bool()> &stop)
{
    std::vector<PageSurvey> surveys;
    surveys.resize(std::size_t(paths.size()));
    for (std::size_t i = 0; i < surveys.size(); ++i)
        surveys[i].path = paths.at(qsizetype(i));
    inPageThreads(
        qsizetype(surveys.size()),
        [&](qsizetype i, int) {
            PageSurvey &survey = surveys[std::size_t(i)];
            const QString real = realPathOfPage(site, survey.path);
            if (!real.isEmpty() && !isInside(real, site)) {
                survey.outsideSite = true;
                return;
            }
            const qint64 bytes = QFileInfo(real).size();
            budget.take(bytes);
            if (const std::optional<PageReading> reading =
                    readSitePage(site + QLatin1Char('/') + survey.path, survey.error)) {
                survey.title = reading->page.title;
                survey.complete = reading->complete;
                survey.stoppedAt = reading->stoppedAt;
                survey.reason = reading->reason;
            }
            budget.giveBack(bytes);
        },
        stop);
    return surveys;
}

// Makes the folders of the staged files, each once however many files it holds.
class StagedFolders
{
public:
    explicit StagedFolders(const StagedExport &staged) : m_staged(staged) {}

    // Makes the folder of the file staged for `path`; false, with why in `error`, when it cannot.
    bool makeFolderOf(const QString &path, QString &error)
    {
        const QString folder = QFileInfo(m_staged.stagedPath(path)).path();
        if (m_made.contains(folder))
            return true;
        if (!QDir().mkpath(folder)) {
            error =
                QStringLiteral("cannot make the folder %1: %2").arg(folder, systemErrorText(errno));
            return false;
        }
        m_made.insert(folder);
        return true;
    }

private:
    const StagedExport &m_staged;
    QSet<QString> m_made;
};

// Copies the site's pictures into the staged export and lists them in `copied`, until `stop`
// says so. One that cannot be copied is left out with a warning; nothing is answered unless the
// export cannot go on, as when the disk is full.
std::optional<QString> copyPictures(const QStringList &pictures, const QString &site,
                                    StagedExport &staged, StagedFolders &folders,
                                    ExportPaths &paths, ExportReport &report, QStringList &copied,
                                    const std::function<bool()> &stop)
{
    QString error;
    for (const QString &picture : pictures) {
        if (stop())
            break;
        const QString real = realPathOf(site, picture);
        if (!real.isEmpty() && !isInside(real, site)) {
            report.warn(picture, {}, outsideTheSite());
            continue;
        }
        if (const std::optional<QString> taken = paths.claim(picture)) {
            report.warn(picture, {}, QStringLiteral("not copied: %1").arg(*taken));
            continue;
        }
        if (real.isEmpty()) {
            report.warn(picture, {}, QStringLiteral("could not be copied: no such file"));
            continue;
        }
        if (!folders.makeFolderOf(picture, error))
            return error;
        bool notWritten = false;
        const std::optional<WrittenFile> copy =
            copyToNewFile(real, staged.stagedPath(picture), error, notWritten);
        if (!copy && notWritten)
            return error;
        if (!copy) {
            report.warn(picture, {}, QStringLiteral("could not be copied: %1").arg(error));
            continue;
        }
        staged.add(picture, *copy);
        copied << picture;
    }
    return std::nullopt;
}

// What writing a page's web page gave.
struct WrittenPage
{
    std::optional<WrittenFile> file;
    // Why the page could not be read again, when it could not.
    QString error;
    QList<ExportWarning> warnings;
    QStringList pictures;
};

} // namespace

SiteExportResult exportSite(const QString &source, const QString &output, const ExportLook &look,
                            const std::atomic<bool> *cancelled, const ExportProgress &progress,
                            const PlacementStep &placementStep)
{
    SiteExportResult result;
    const auto refuse = [&result](SiteExportResult::Status status, const QString &reason) {
        result.status = status;
        result.reason = reason;
        return result;
    };
    const auto isCancelled = [cancelled] { return cancelled && cancelled->load(); };
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir())
        return refuse(SiteExportResult::Status::Refused,
                      QStringLiteral("%1 is not a folder").arg(source));
    const QString site = sourceInfo.canonicalFilePath();
    const QFileInfo outputInfo(QDir::cleanPath(QDir(output).absolutePath()));
    if (const std::optional<QString> refusal = refusalOfPlace(outputInfo, site))
        return refuse(SiteExportResult::Status::Refused, *refusal);

    ExportReport report(result, source, output);

    const QDir parent = outputInfo.absoluteDir();
    if (!parent.exists() && !QDir().mkpath(parent.path()))
        return refuse(SiteExportResult::Status::Failed,
                      QStringLiteral("cannot make the folder %1").arg(parent.path()));
    const QString outputPath =
        QFileInfo(parent.canonicalPath() + QLatin1Char('/') + outputInfo.fileName())
            .absoluteFilePath();
    // One export at a time into a folder: each looks at what the others left beside it.
    QLockFile lock(parent.canonicalPath() + QStringLiteral("/.") + outputInfo.fileName() +
                   QStringLiteral(".export-lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return refuse(lock.error() == QLockFile::LockFailedError ? SiteExportResult::Status::Refused
                                                                 : SiteExportResult::Status::Failed,
                      lock.error() == QLockFile::LockFailedError
                          ? QStringLiteral("another export into %1 is running").arg(output)
                          : QStringLiteral("cannot write in the folder %1").arg(parent.path()));
    // Then the site, which no move may change while the export reads it.
    const SiteReadHold hold = holdSiteForReading(site);
    result.recovered = hold.recovered;
    if (!hold.busy.isEmpty())
        return refuse(SiteExportResult::Status::Refused, hold.busy);
    report.keep(StagedExport::finishEarlier(outputPath));
    if (const std::optional<QString> refusal = refusalOfFolder(QFileInfo(outputInfo.filePath())))
        return refuse(SiteExportResult::Status::Refused, *refusal);
    // An output folder inside the site holds no page of it.
    const QString outputInSite =
        isInside(outputPath, site) ? QDir(site).relativeFilePath(outputPath) : QString();

    // Every page is read first for its title: a picture's alt text is the title of the page it
    // links to. Only the titles are kept, so that a large site takes no more memory than a small.
    QStringList linkedFolders;
    QStringList pageFiles = sitePageFiles(site, nullptr, &linkedFolders);
    // The pages of a folder that a symbolic link brings in from outside are no pages of the site.
    for (const QString &folder : std::as_const(linkedFolders)) {
        if (!reallyInside(QDir(site).filePath(folder) + QStringLiteral("/x"), site))
            report.warn(folder, {}, outsideTheSite());
    }
    if (!outputInSite.isEmpty())
        pageFiles.removeIf([&](const QString &path) { return isInside(path, outputInSite); });
    // A folder of no pages is a wrong folder, not a site: nothing is written for it.
    if (pageFiles.isEmpty())
        return refuse(SiteExportResult::Status::Refused,
                      QStringLiteral("%1 holds no page files").arg(source));
    PageBytesBudget budget(MostPageBytesAtOnce);
    std::vector<PageSurvey> surveys = surveyPages(site, pageFiles, budget, isCancelled);
    if (isCancelled())
        return refuse(SiteExportResult::Status::Cancelled, {});

    // Each file of the export has a path of its own, and none lies in another.
    ExportPaths paths;
    paths.claim(SiteStylesheetName);
    paths.claim(SiteFontName);
    paths.claim(ExportMarkerName);
    QStringList pages;
    SiteIndex index{site, {}};
    QHash<QString, QString> webPages;
    for (const PageSurvey &survey : surveys) {
        const QString &path = survey.path;
        if (survey.outsideSite) {
            report.warn(path, {}, outsideTheSite());
            index.notExported.insert(
                path, QStringLiteral("a symbolic link leads from it outside the site"));
            continue;
        }
        // A page that cannot be exported is named so in the links that lead to it.
        const auto notExported = [&](const QString &why) {
            report.fail(path, why);
            index.notExported.insert(path, why);
        };
        if (!survey.error.isEmpty()) {
            notExported(survey.error);
            continue;
        }
        const QString webPage = webPageOf(path);
        if (const QString other = webPages.value(webPage); !other.isEmpty()) {
            notExported(
                QStringLiteral("its web page %1 is already that of %2").arg(webPage, other));
            continue;
        }
        if (const std::optional<QString> taken = paths.claim(webPage)) {
            notExported(
                QStringLiteral("its web page %1 cannot be written: %2").arg(webPage, *taken));
            continue;
        }
        webPages.insert(webPage, path);
        if (!survey.complete)
            report.warn(path, survey.stoppedAt,
                        QStringLiteral("%1; the page is exported as far as Quorvane shows it")
                            .arg(survey.reason));
        index.titles.insert(path, survey.title);
        pages << path;
    }
    surveys = {};

    QString error;
    const std::unique_ptr<StagedExport> staged = StagedExport::begin(outputPath, error);
    if (!staged)
        return refuse(SiteExportResult::Status::Failed, error);
    StagedFolders folders(*staged);
    for (const QString &page : std::as_const(pages)) {
        if (!folders.makeFolderOf(webPageOf(page), error))
            return refuse(SiteExportResult::Status::Failed, error);
    }

    // Each page is read again, written and let go by one of a few threads, each taking the next
    // page not yet taken; their warnings and pictures are gathered in the pages' order afterwards.
    std::vector<WrittenPage> written(std::size_t(pages.size()));
    std::atomic<int> done = 0;
    std::atomic<bool> writeFailed = false;
    std::mutex errorLock;
    const auto stopped = [&] { return writeFailed.load() || isCancelled(); };
    // Each thread looks up the site's pictures in an index of its own.
    const std::vector<SiteIndex> indexes(MostPageThreads, index);
    inPageThreads(
        pages.size(),
        [&](qsizetype i, int thread) {
            const QString &path = pages.at(i);
            WrittenPage &page = written[std::size_t(i)];
            // A link may have been changed to lead out of the site since the page was first read.
            const QString real = realPathOfPage(site, path);
            if (!real.isEmpty() && !isInside(real, site)) {
                page.error = outsideTheSite();
                return;
            }
            const qint64 bytes = QFileInfo(real).size();
            budget.take(bytes);
            std::optional<PageReading> reading =
                readSitePage(site + QLatin1Char('/') + path, page.error);
            if (reading) {
                PageExport exported =
                    pageHtml(reading->page, path, indexes[std::size_t(thread)], look);
                reading.reset();
                // The page's text goes before its bytes are written: a large page is large twice.
                const QByteArray html = std::exchange(exported.html, {}).toUtf8();
                QString writeError;
                page.file = writeNewFile(staged->stagedPath(webPageOf(path)), html, writeError);
                if (!page.file) {
                    const std::lock_guard<std::mutex> lock(errorLock);
                    if (!writeFailed.exchange(true))
                        error = writeError;
                }
                page.warnings = std::move(exported.warnings);
                page.pictures = std::move(exported.pictures);
            }
            budget.giveBack(bytes);
            ++done;
        },
        stopped,
        [&] {
            if (progress)
                progress(done.load(), int(pages.size()));
        });
    if (writeFailed)
        return refuse(SiteExportResult::Status::Failed, error);
    if (isCancelled())
        return refuse(SiteExportResult::Status::Cancelled, {});
    if (progress)
        progress(int(pages.size()), int(pages.size()));

    QStringList pictures;
    QSet<QString> picturesSeen;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const WrittenPage &page = written[std::size_t(i)];
        if (!page.file) {
            report.fail(pages.at(i), page.error);
            continue;
        }
        staged->add(webPageOf(pages.at(i)), *page.file);
        ++result.pages;
        for (const ExportWarning &warning : page.warnings)
            report.warn(pages.at(i), warning.place, warning.detail);
        for (const QString &picture : page.pictures) {
            if (!picturesSeen.contains(picture)) {
                picturesSeen.insert(picture);
                pictures << picture;
            }
        }
    }
    written = {};

    QStringList copiedPictures;
    if (const std::optional<QString> failure = copyPictures(pictures, site, *staged, folders, paths,
                                                            report, copiedPictures, isCancelled))
        return refuse(SiteExportResult::Status::Failed, *failure);

    // The stylesheet's font comes from the package the program depends on.
    bool fontNotWritten = false;
    if (const std::optional<WrittenFile> font =
            copyToNewFile(PageFontFile, staged->stagedPath(SiteFontName), error, fontNotWritten))
        staged->add(SiteFontName, *font);
    else
        return refuse(SiteExportResult::Status::Failed,
                      QStringLiteral("the page font %1: %2").arg(PageFontFile, error));
    if (const std::optional<WrittenFile> stylesheet = writeNewFile(
            staged->stagedPath(SiteStylesheetName), siteStylesheet(look).toUtf8(), error))
        staged->add(SiteStylesheetName, *stylesheet);
    else
        return refuse(SiteExportResult::Status::Failed, error);
    if (isCancelled())
        return refuse(SiteExportResult::Status::Cancelled, {});

    Placement placement = staged->putInPlace(placementStep);
    for (KeptFile &kept : placement.kept)
        kept.reason += deadLinksOf(outputPath, kept.path, placement.removed);
    report.keep(placement.kept);
    if (!placement.placed)
        return refuse(SiteExportResult::Status::Failed,
                      QStringLiteral("cannot put the export in place in %1: %2")
                          .arg(output, placement.error));
    // A page whose web page was kept as the user had it (or left out with its folder) was not
    // exported, however well it was written; nor was a picture kept so.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (isKept(webPageOf(pages.at(i)), placement.kept)) {
            --result.pages;
            ++result.keptPages;
        }
    }
    result.pictures = int(std::count_if(
        copiedPictures.cbegin(), copiedPictures.cend(),
        [&placement](const QString &picture) { return !isKept(picture, placement.kept); }));
    result.status = report.pageFailed() || !placement.kept.isEmpty()
                        ? SiteExportResult::Status::Partly
                        : SiteExportResult::Status::Exported;
    return result;
}
