#include "site/site_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QStringList sitePageFiles(const QString &folder)
{
    const QDir root(folder);
    QStringList files;
    QDirIterator walk(root.absolutePath(), {QStringLiteral("*.qvif")},
                      QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        files << root.relativeFilePath(walk.filePath());
    }
    files.sort();
    return files;
}
