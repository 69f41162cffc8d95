#include "site/site_problem.h"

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
    qsizetype digits = 0;
    while (digits < key.size() && digits < 4 && key.at(digits) >= QLatin1Char('0') &&
           key.at(digits) <= QLatin1Char('9'))
        ++digits;
    if (digits == 0 || digits == key.size() || key.at(0) == QLatin1Char('0'))
        return page();
    const int slot = key.first(digits).toInt();
    switch (key.at(digits).unicode()) {
    case u'b':
        return element(ElementKind::Button, slot);
    case u'l':
        return element(ElementKind::Label, slot);
    case u'p':
        return element(ElementKind::Picture, slot);
    default:
        return page();
    }
}

QString SiteProblem::line() const
{
    return QStringLiteral("%1:%2: %3: %4").arg(file, place.text(), category, detail);
}

namespace {

// The page comes before its elements.
int kindOrder(const ProblemPlace &place)
{
    return place.kind ? int(*place.kind) + 1 : 0;
}

} // namespace

bool comesBefore(const SiteProblem &first, const SiteProblem &second)
{
    const int firstKind = kindOrder(first.place);
    const int secondKind = kindOrder(second.place);
    return std::tie(first.file, firstKind, first.place.slot, first.category, first.detail) <
           std::tie(second.file, secondKind, second.place.slot, second.category, second.detail);
}

void sortProblems(QList<SiteProblem> &problems)
{
    std::sort(problems.begin(), problems.end(), comesBefore);
}
