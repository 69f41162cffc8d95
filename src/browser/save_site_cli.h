#pragma once

#include <QString>

// quorvane --save-site URL DIR [--depth N]: saves the site at the address into the folder as File >
// Save Site As... does, with no window and no display. Prints "FILE: kept: changed since it was
// saved" (or "not made by Save Site As") for each file of the folder it kept rather than replace,
// "FILE: error: DETAIL" or "ADDRESS: error: DETAIL" for what could not be saved, then "Saved N
// files to DIR". Exit status 0 when everything was saved, 1 when some file was kept or failed or
// the site passed the limits, 2 when nothing was saved.
int runSaveSite(int &argc, char **argv, const QString &address, const QString &folder, int depth);
