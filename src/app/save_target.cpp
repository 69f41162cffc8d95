#include "app/save_target.h"

#include "browser/address.h"

#include <QFileInfo>

namespace {

// Two names of one file, however they are written (a link, "..", a second slash), are the same.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString firstCanonical = first.canonicalFilePath();
    if (!firstCanonical.isEmpty() && firstCanonical == second.canonicalFilePath())
        return true;
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

bool needsReplaceQuestion(const QString &chosenPath, const QString &pageFilePath)
{
    // A folder of that name is no file to replace: writing there fails and says why.
    const QFileInfo chosen(chosenPath);
    if (!chosen.exists() || chosen.isDir())
        return false;
    return pageFilePath.isEmpty() || !sameFile(chosenPath, pageFilePath);
}

bool savesInPlace(const QString &pageFilePath, const QString &pageAddress)
{
    return !pageFilePath.isEmpty() && kindOfAddress(pageAddress) != AddressKind::Network;
}
