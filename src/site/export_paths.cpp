/*
 * Tracks the claimed file paths and the folders they imply, so that no path serves as both.
 */
#include "site/export_paths.h"

#include <QStringList>

std::optional<QString> ExportPaths::claim(const QString &file)
{
    if (m_files.contains(file))
        return QStringLiteral("the export already has a file %1").arg(file);
    if (m_folders.contains(file))
        return QStringLiteral("the export already has a folder %1").arg(file);
    // Every prefix before a slash is a folder: "a/b/c.html" needs "a" and "a/b". Nothing is
    // inserted until all checks pass, so a refused claim changes nothing.
    QStringList folders;
    for (qsizetype slash = file.indexOf(QLatin1Char('/')); slash >= 0;
         slash = file.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString folder = file.left(slash);
        if (m_files.contains(folder))
            return QStringLiteral("the export already has a file %1 where it needs a folder")
                .arg(folder);
        folders << folder;
    }
    m_files.insert(file);
    for (const QString &folder : std::as_const(folders))
        m_folders.insert(folder);
    return std::nullopt;
}
