#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The paths of the files an export writes, relative to its folder with "/" between folders. A
// path is a file or a folder, never both: the web page "a.html" of a page "a.qvif" and the folder
// "a.html" of a page "a.html/b.qvif" cannot both be written.
class ExportPaths
{
public:
    // Takes `file` and the folders it lies in for the export. When it cannot have them, nothing
    // is taken and the answer says why.
    std::optional<QString> claim(const QString &file);

private:
    QSet<QString> m_files;
    QSet<QString> m_folders;
};
