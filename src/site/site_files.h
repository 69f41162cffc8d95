#pragma once

#include <QString>
#include <QStringList>

// The page files of a site: every file under the folder, at any depth, whose name ends in ".qvif"
// in any letter case, as paths relative to the folder with "/" separators, sorted. Symbolic links
// to folders are not followed, so that a link back up the tree cannot make the walk endless.
QStringList sitePageFiles(const QString &folder);
