#pragma once

#include <QString>

// Whether saving to the chosen file must first ask to replace it: only when a file (not a folder)
// is there that is not the page's own. Writing over the file the page came from or was last saved
// to is what Save is for.
bool needsReplaceQuestion(const QString &chosenPath, const QString &pageFilePath);

// Whether Save writes the page to its file at once, with no dialog: only a page that has a file of
// its own, the one it was opened from or last saved to. A page taken from the web has none until it
// is saved, whatever name the Save dialog offers it; a new page has none at all.
bool savesInPlace(const QString &pageFilePath, const QString &pageAddress);
