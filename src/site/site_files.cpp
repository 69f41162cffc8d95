#include "site/site_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

std::optional<Leftover> leftoverOf(const QString &name)
{
    // A move names what it sets aside and its new versions after the page and the move's id
    // ("a.qvif.k3x9.quorvane-old"); earlier versions of the program without the id.
    static const QRegularExpression written(
        QStringLiteral(
            "^(.+?\\.qvif)(?:\\.[0-9a-z]+)?\\.quorvane-(old|new)$|^(.+)\\.quorvane-(old|new)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kept(QStringLiteral("^(.+)\\.as-it-was(?:-[0-9]+)?$"));
    if (const QRegularExpressionMatch match = written.match(name); match.hasMatch()) {
        const bool page = match.hasCaptured(1);
        const QString file = match.captured(page ? 1 : 3);
        if (match.captured(page ? 2 : 4) == QLatin1String("old"))
            return Leftover{file, QStringLiteral("%1 as it was before a move or save that was "
                                                 "interrupted; compare the two, then remove it")
                                      .arg(file)};
        return Leftover{file, QStringLiteral("the new version of %1 that a move or save that was "
                                             "interrupted never put in place; compare the two, "
                                             "then remove it")
                                  .arg(file)};
    }
    if (const QRegularExpressionMatch match = kept.match(name); match.hasMatch())
        return Leftover{match.captured(1),
                        QStringLiteral("%1 as it was before a move that was interrupted, kept "
                                       "when %1 was changed meanwhile; compare the two, then "
                                       "remove it")
                            .arg(match.captured(1))};
    return std::nullopt;
}

QStringList sitePageFiles(const QString &folder, QStringList *leftovers, QStringList *linkedFolders)
{
    const QDir root(folder);
    QStringList files;
    // Without FollowSymlinks the walk does not enter folders that are symbolic links. System lists
    // a page file become a symbolic link to nothing or a FIFO, so that it is reported as a page
    // that cannot be read rather than taken as removed (and its web page deleted on publishing).
    QDir::Filters filter = QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    if (linkedFolders)
        filter |= QDir::Dirs;
    QDirIterator it(folder, filter, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (it.fileInfo().isDir()) {
            if (linkedFolders && it.fileInfo().isSymLink())
                *linkedFolders << root.relativeFilePath(it.filePath());
            continue;
        }
        if (name.size() >= 5 &&
            name.right(5).compare(QLatin1String(".qvif"), Qt::CaseInsensitive) == 0)
            files << root.relativeFilePath(it.filePath());
        else if (leftovers && leftoverOf(name))
            *leftovers << root.relativeFilePath(it.filePath());
    }
    files.sort();
    if (leftovers)
        leftovers->sort();
    if (linkedFolders)
        linkedFolders->sort();
    return files;
}

QStringList siteFoldersToWatch(const QString &folder, qsizetype most)
{
    // Folders without pages are listed too: a page may be added to one.
    QStringList folders{folder};
    QDirIterator subfolders(folder, QDir::Dirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
    while (subfolders.hasNext() && folders.size() < most)
        folders << subfolders.next();
    return folders;
}

QString siteRootPath(const QString &reference, const QString &siteFolder)
{
    QString path = QDir::cleanPath(reference);
    // A server's root has nothing above it: "/../x" is "/x" there.
    while (path == QLatin1String("/..") || path.startsWith(QLatin1String("/../")))
        path = path.mid(3);
    const QString folder =
        siteFolder.endsWith(QLatin1Char('/')) ? siteFolder.chopped(1) : siteFolder;
    if (path == folder || path.startsWith(folder + QLatin1Char('/')))
        return path;
    return QDir::cleanPath(folder + path);
}

bool reallyInside(const QString &place, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    QString existing = QFileInfo(place).absolutePath();
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QString real = QFileInfo(existing).canonicalFilePath();
    return root.isEmpty() || real == root || real.startsWith(root + QLatin1Char('/'));
}

bool isNetworkPath(const QString &reference)
{
    const QStringView text = QStringView(reference).trimmed();
    const auto isSlash = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    return text.size() >= 2 && isSlash(text[0]) && isSlash(text[1]);
}

QString siteFolderOfPage(const QString &pageFile)
{
    const QString ownFolder = QDir::cleanPath(QFileInfo(pageFile).absolutePath());
    QDir folder(ownFolder);
    do {
        if (QFileInfo(folder.filePath(QStringLiteral("index.qvif"))).isFile())
            return folder.absolutePath();
    } while (folder.cdUp());
    return ownFolder;
}
