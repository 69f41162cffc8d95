#include "site/site_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QStringList sitePageFiles(const QString &folder)
{
    const QDir root(folder);
    QStringList files;
    // Without FollowSymlinks the walk does not enter folders that are symbolic links.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.size() >= 5 &&
            name.right(5).compare(QLatin1String(".qvif"), Qt::CaseInsensitive) == 0)
            files << root.relativeFilePath(it.filePath());
    }
    files.sort();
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
