/*
 * Formats where a problem sits and how many a check found, and puts a check's problems in report
 * order: by file, then place, category and detail.
 */
#include "site/site_problem.h"

#include "page/page_fields.h"

#include <algorithm>
#include <tuple>

QString ProblemPlace::text() const
{
    if (!kind)
        return QStringLiteral("Page");
    return QStringLiteral("%1 %2").arg(kindName(*kind)).arg(slot);
}

QString problemCountText(qsizetype problems, qsizetype pages)
{
    const QString problemWords =
        problems == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(problems);
    const QString pageWords =
        pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
    return QStringLiteral("%1 in %2").arg(problemWords, pageWords);
}

ProblemPlace ProblemPlace::ofKey(QStringView key)
{
    if (const std::optional<ElementKey> parts = parseElementKey(key))
        return element(parts->kind, parts->slot);
    return page();
}

QString SiteProblem::line() const
{
    return QStringLiteral("%1:%2: %3: %4").arg(file, place.text(), category, detail);
}

namespace {

// The page comes before its elements.
int kindOrder(const ProblemPlace &place)
{
    // The page ranks 0 and each element kind ranks one above its enum value, so the page's own
    // problems always sort ahead of its elements'.
    return place.kind ? int(*place.kind) + 1 : 0;
}

} // namespace

bool comesBefore(const SiteProblem &first, const SiteProblem &second)
{
    const int firstKind = kindOrder(first.place);
    const int secondKind = kindOrder(second.place);
    // Compared field by field from the left, so the slot only matters between problems of the same
    // file and kind.
    return std::tie(first.file, firstKind, first.place.slot, first.category, first.detail) <
           std::tie(second.file, secondKind, second.place.slot, second.category, second.detail);
}

void sortProblems(QList<SiteProblem> &problems)
{
    // Ties compare every field, so an unstable sort only reorders identical problems.
    std::sort(problems.begin(), problems.end(), comesBefore);
}
