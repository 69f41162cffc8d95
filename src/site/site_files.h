#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Every page file of a site: the relative paths, with "/" between folders and sorted, of the files
// under the folder whose names end in ".qvif" in any letter case, also those that cannot be read
// (a symbolic link to nothing, a FIFO), which are pages of the site all the same. Folders that are
// symbolic links are not entered, so a link back up the tree cannot make the walk endless. With
// `leftovers`, the files that writes of several files left beside a page in the same way
// ("a.qvif.quorvane-old", "a.qvif.as-it-was"; see leftoverOf) are listed there too; with
// `linkedFolders`, the folders that are symbolic links.
QStringList sitePageFiles(const QString &folder, QStringList *leftovers = nullptr,
                          QStringList *linkedFolders = nullptr);

// What a file that a site write leaves beside a file is, by its name: the file it was beside, and
// why it is there in words for the user; nothing for any other file.
struct Leftover
{
    QString besideFile; // the name of the file it was beside, in the same folder
    QString why;
};
std::optional<Leftover> leftoverOf(const QString &name);

// The folder and its subfolders, for watching the site for pages added, removed or renamed. A site
// inside a folder as large as a home folder would use up the system's watches: past `most`
// folders, no more are listed.
QStringList siteFoldersToWatch(const QString &folder, qsizetype most = 1000);

// The file a reference of a full path names in the site in `siteFolder` (an absolute, clean path):
// a path into the site's folder names that file; any other, such as "/index.qvif", names the file
// at that path from the site's folder, as the site is published at its server's root.
QString siteRootPath(const QString &reference, const QString &siteFolder);

// Whether a place (a file, there or to be made) lies in the folder once symbolic links are
// followed: the nearest folder of it that is there decides, as the file is made in it.
bool reallyInside(const QString &place, const QString &folder);

// "//example.com/x" or "\\server\share": another computer's path, which a web page would
// read as the address of another server, or as nothing.
bool isNetworkPath(const QString &reference);

// The folder of the site a page file of this computer belongs to: the nearest folder, from the
// page's own upwards, that holds a home page "index.qvif"; the page's own folder when none does.
QString siteFolderOfPage(const QString &pageFile);
