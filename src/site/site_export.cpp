#include "site/site_export.h"

#include "page/page_reader.h"
#include "page/page_text.h"
#include "site/exported_reference.h"
#include "site/page_html.h"
#include "site/site_files.h"
#include "site/site_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct ReadPage
{
    QString path;
    PageReading reading;
};

bool isInside(const QString &path, const QString &folder)
{
    return path == folder ||
           path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Why a folder may not receive the export, or nothing when it may.
std::optional<QString> refusalOfOutput(const QFileInfo &output, const QString &source)
{
    if (output.isSymLink())
        return QStringLiteral("%1 is a symbolic link; give the folder it leads to")
            .arg(output.filePath());
    if (!output.exists())
        return std::nullopt;
    if (!output.isDir())
        return QStringLiteral("%1 is not a folder").arg(output.filePath());
    const QString folder = output.canonicalFilePath();
    if (isInside(source, folder))
        return QStringLiteral("%1 holds the site's own folder").arg(output.filePath());
    const QDir dir(folder);
    if (!dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) &&
        !QFileInfo(dir.filePath(ExportMarkerName)).isFile())
        return QStringLiteral("%1 is not empty and no export made it; give a new or empty folder, "
                              "so that no file of yours is replaced")
            .arg(output.filePath());
    return std::nullopt;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool syncFileSystem(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    const bool synced = ::syncfs(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// Puts the complete export in place of the output folder; the folder it replaces, if any, is then
// at `staging`.
bool moveIntoPlace(const QString &staging, const QString &output, QString &error)
{
    const QByteArray from = QFile::encodeName(staging);
    const QByteArray to = QFile::encodeName(output);
    if (QFileInfo::exists(output)) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
            return true;
        // A file system that cannot swap two folders: the old one is moved aside first.
        const QByteArray aside = QFile::encodeName(staging + QStringLiteral(".old"));
        if (std::rename(to.constData(), aside.constData()) != 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (std::rename(from.constData(), to.constData()) != 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            std::rename(aside.constData(), to.constData());
            return false;
        }
        std::rename(aside.constData(), from.constData());
        return true;
    }
    if (std::rename(from.constData(), to.constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// The stylesheet's font, from the package the program depends on.
bool copyPageFont(const QString &path, QString &error)
{
    QFile font(PageFontFile);
    if (!font.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the page font %1: %2").arg(PageFontFile, font.errorString());
        return false;
    }
    return writeFile(path, font.readAll(), error);
}

constexpr int MostThreads = 4;

// Runs work(i, thread) for every i from 0 to count - 1 on up to MostThreads threads, numbered from
// 0, each taking the next i that none has taken, until `stop` says so. The calling thread is
// thread 0, and the only one that runs `afterEach`.
template <typename Work>
void inThreads(qsizetype count, Work work, const std::function<bool()> &stop = {},
               const std::function<void()> &afterEach = {})
{
    std::atomic<qsizetype> next = 0;
    const auto take = [&](int thread) {
        for (qsizetype i = next++; i < count && !(stop && stop()); i = next++) {
            work(i, thread);
            if (thread == 0 && afterEach)
                afterEach();
        }
    };
    std::vector<std::thread> helpers;
    const int threads = qBound(1, QThread::idealThreadCount(), MostThreads);
    for (int thread = 1; thread < threads && thread < count; ++thread)
        helpers.emplace_back(take, thread);
    take(0);
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace

SiteExportResult exportSite(const QString &source, const QString &output, const ExportLook &look,
                            const std::atomic<bool> *cancelled, const ExportProgress &progress)
{
    recoverInterruptedSiteWrites(source);
    SiteExportResult result;
    const auto refuse = [&result](SiteExportResult::Status status, const QString &reason) {
        result.status = status;
        result.reason = reason;
        return result;
    };
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir())
        return refuse(SiteExportResult::Status::Refused,
                      QStringLiteral("%1 is not a folder").arg(source));
    const QString site = sourceInfo.canonicalFilePath();
    const QFileInfo outputInfo(QDir::cleanPath(QDir(output).absolutePath()));
    if (const std::optional<QString> refusal = refusalOfOutput(outputInfo, site))
        return refuse(SiteExportResult::Status::Refused, *refusal);
    const QString fileOf = source.endsWith(QLatin1Char('/')) ? source : source + QLatin1Char('/');
    const auto message = [&](const QString &path, const QString &place, const QString &category,
                             const QString &detail) {
        result.messages << fileOf + path + QLatin1Char(':') +
                               (place.isEmpty() ? QString() : place + QLatin1Char(':')) +
                               QLatin1Char(' ') + category + QStringLiteral(": ") + detail;
    };

    // An output folder inside the site holds no page of it.
    const QDir parent = outputInfo.absoluteDir();
    if (!parent.exists() && !QDir().mkpath(parent.path()))
        return refuse(SiteExportResult::Status::Failed,
                      QStringLiteral("cannot make the folder %1").arg(parent.path()));
    const QString outputPath =
        QFileInfo(parent.canonicalPath() + QLatin1Char('/') + outputInfo.fileName())
            .absoluteFilePath();
    const QString outputInSite =
        isInside(outputPath, site) ? QDir(site).relativeFilePath(outputPath) : QString();

    // Every page is read first: a picture's alt text is the title of the page it links to.
    struct PageFile
    {
        QString path;
        PageFileReading::Status status = PageFileReading::Status::Missing;
        QString error;
        bool hasPageLines = false;
        PageReading reading;
    };
    std::vector<PageFile> files;
    for (const QString &path : sitePageFiles(site)) {
        if (outputInSite.isEmpty() || !isInside(path, outputInSite))
            files.push_back(PageFile{path, {}, {}, {}, {}});
    }
    inThreads(qsizetype(files.size()), [&](qsizetype i, int) {
        PageFile &page = files[std::size_t(i)];
        const PageFileReading file = readPageFile(site + QLatin1Char('/') + page.path);
        page.status = file.status;
        page.error = file.error;
        page.hasPageLines = file.text.hasPageLines();
        if (page.status == PageFileReading::Status::Read && page.hasPageLines)
            page.reading = readPage(file.text);
    });

    QList<ReadPage> pages;
    SiteIndex index{site, {}};
    QHash<QString, QString> webPages;
    bool pageFailed = false;
    for (PageFile &file : files) {
        const QString &path = file.path;
        if (file.status != PageFileReading::Status::Read) {
            message(path, {}, QStringLiteral("error"),
                    QStringLiteral("cannot be read: %1")
                        .arg(file.error.isEmpty() ? QStringLiteral("no such file") : file.error));
            pageFailed = true;
            continue;
        }
        if (!file.hasPageLines) {
            message(path, {}, QStringLiteral("error"), QStringLiteral("holds no page lines"));
            pageFailed = true;
            continue;
        }
        const QString webPage = webPageOf(path);
        if (const QString other = webPages.value(webPage); !other.isEmpty()) {
            message(path, {}, QStringLiteral("error"),
                    QStringLiteral("its web page %1 is already that of %2").arg(webPage, other));
            pageFailed = true;
            continue;
        }
        webPages.insert(webPage, path);
        if (!file.reading.complete)
            message(path, file.reading.stoppedAt, QStringLiteral("warning"),
                    QStringLiteral("%1; the page is exported as far as Quorvane shows it")
                        .arg(file.reading.reason));
        index.titles.insert(path, file.reading.page.title);
        pages << ReadPage{path, std::move(file.reading)};
    }
    files.clear();

    QTemporaryDir staging(parent.canonicalPath() + QStringLiteral("/.") + outputInfo.fileName() +
                          QStringLiteral(".export-XXXXXX"));
    if (!staging.isValid())
        return refuse(SiteExportResult::Status::Failed, staging.errorString());
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther);
    const QDir out(staging.path());
    // Each folder of the export is made once, not once per file in it.
    QSet<QString> madeFolders{out.path()};
    const auto makeFolderOf = [&madeFolders](const QString &file) {
        const QString folder = QFileInfo(file).path();
        if (madeFolders.contains(folder))
            return true;
        madeFolders.insert(folder);
        return QDir().mkpath(folder);
    };
    QString error;
    for (const ReadPage &page : std::as_const(pages)) {
        if (!makeFolderOf(out.filePath(webPageOf(page.path))))
            return refuse(SiteExportResult::Status::Failed,
                          QStringLiteral("cannot make a folder in %1").arg(out.path()));
    }

    // The pages are written by several threads, each taking the next page not yet taken; their
    // warnings and pictures are gathered in the pages' order afterwards.
    std::vector<PageExport> exports(std::size_t(pages.size()));
    std::atomic<int> done = 0;
    std::atomic<bool> writeFailed = false;
    std::mutex errorLock;
    const auto stopped = [&] { return writeFailed.load() || (cancelled && cancelled->load()); };
    // Each thread looks up the site's pictures in an index of its own.
    const std::vector<SiteIndex> indexes(MostThreads, index);
    inThreads(
        pages.size(),
        [&](qsizetype i, int thread) {
            const ReadPage &page = pages.at(i);
            PageExport &exported = exports[std::size_t(i)];
            exported = pageHtml(page.reading.page, page.path, indexes[std::size_t(thread)], look);
            QString writeError;
            if (!writeFile(out.filePath(webPageOf(page.path)), exported.html.toUtf8(),
                           writeError)) {
                const std::lock_guard<std::mutex> lock(errorLock);
                if (!writeFailed.exchange(true))
                    error = writeError;
            }
            exported.html.clear();
            ++done;
        },
        stopped,
        [&] {
            if (progress)
                progress(done.load(), int(pages.size()));
        });
    if (writeFailed)
        return refuse(SiteExportResult::Status::Failed, error);
    if (cancelled && cancelled->load())
        return refuse(SiteExportResult::Status::Cancelled, {});
    result.pages = int(pages.size());
    if (progress)
        progress(result.pages, result.pages);

    QStringList pictures;
    QSet<QString> picturesSeen;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const PageExport &exported = exports[std::size_t(i)];
        for (const ExportWarning &warning : exported.warnings)
            message(pages.at(i).path, warning.place, QStringLiteral("warning"), warning.detail);
        for (const QString &picture : exported.pictures) {
            if (!picturesSeen.contains(picture)) {
                picturesSeen.insert(picture);
                pictures << picture;
            }
        }
    }

    for (const QString &picture : std::as_const(pictures)) {
        if (cancelled && cancelled->load())
            return refuse(SiteExportResult::Status::Cancelled, {});
        const QString target = out.filePath(picture);
        if (webPages.contains(picture) || picture == SiteStylesheetName ||
            picture == SiteFontName || picture == ExportMarkerName) {
            message(picture, {}, QStringLiteral("warning"),
                    QStringLiteral("not copied: the export has a file of its own there"));
            continue;
        }
        if (!makeFolderOf(target) || !QFile::copy(site + QLatin1Char('/') + picture, target)) {
            message(picture, {}, QStringLiteral("warning"), QStringLiteral("could not be copied"));
            continue;
        }
        ++result.pictures;
    }

    if (!writeFile(out.filePath(SiteStylesheetName), siteStylesheet(look).toUtf8(), error) ||
        !copyPageFont(out.filePath(SiteFontName), error) ||
        !writeFile(out.filePath(ExportMarkerName),
                   QByteArrayLiteral("Made by Quorvane's Export Site; the next export replaces "
                                     "this folder.\n"),
                   error))
        return refuse(SiteExportResult::Status::Failed, error);
    if (cancelled && cancelled->load())
        return refuse(SiteExportResult::Status::Cancelled, {});
    // One sync for the whole export, before it takes the output's place.
    if (!syncFileSystem(staging.path()))
        return refuse(SiteExportResult::Status::Failed,
                      QStringLiteral("cannot write the export to disk"));
    if (!moveIntoPlace(staging.path(), outputPath, error))
        return refuse(
            SiteExportResult::Status::Failed,
            QStringLiteral("cannot put the export in place of %1: %2").arg(output, error));
    result.status =
        pageFailed ? SiteExportResult::Status::Partly : SiteExportResult::Status::Exported;
    return result;
}
