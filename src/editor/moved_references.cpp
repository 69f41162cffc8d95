#include "editor/moved_references.h"

#include "browser/address.h"
#include "editor/pasted_references.h"
#include "editor/picture_reference.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace {

// The folder a page's relative references lead from, as an address or a path.
QString folderOf(const QString &page)
{
    return resolveReference(QStringLiteral("."), page);
}

// The file or folder a relative reference names from the page saved as `file`, without the part
// of it that names a place in the page or asks a question.
QString nameBeside(const QString &reference, const QString &file)
{
    QString path = reference.trimmed();
    for (const QChar mark : {QLatin1Char('#'), QLatin1Char('?')}) {
        if (const qsizetype at = path.indexOf(mark); at >= 0)
            path.truncate(at);
    }
    return resolveReference(path, file);
}

} // namespace

QString movedReference(const QString &reference, const QString &fromPage, const QString &toFile,
                       const QSet<QString> &arriving)
{
    if (!isRelativeReference(reference) || leadsWithinItsPage(reference) || fromPage.isEmpty())
        return reference;
    if (kindOfAddress(fromPage) != AddressKind::Network)
        return rebasedReference(reference, fromPage, toFile);
    const QString beside = nameBeside(reference, toFile);
    if (QFileInfo::exists(beside) || arriving.contains(QDir::cleanPath(beside)) ||
        QDir::cleanPath(beside) == QDir::cleanPath(QFileInfo(toFile).absoluteFilePath()))
        return reference;
    return resolveReference(reference.trimmed(), fromPage);
}

ReferenceRewrite referencesMovedTo(const QString &fromPage, const QString &toFile,
                                   const QSet<QString> &arriving)
{
    if (fromPage.isEmpty() || folderOf(fromPage) == folderOf(toFile))
        return {};
    auto judged = std::make_shared<QHash<QString, QString>>();
    return [judged, fromPage, toFile, arriving](const QString &reference) {
        const auto found = judged->constFind(reference);
        if (found != judged->cend())
            return *found;
        const QString moved = movedReference(reference, fromPage, toFile, arriving);
        judged->insert(reference, moved);
        return moved;
    };
}
