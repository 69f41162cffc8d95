#pragma once

#include <QString>

// Whether saving to the chosen file must first ask to replace it: only when a file (not a folder)
// is there that is not the page's own. Writing over the file the page came from or was last saved
// to is what Save is for.
bool needsReplaceQuestion(const QString &chosenPath, const QString &pageFilePath);
