/*
 * Builds the one-line summary of an export that put its pages in place. It counts pages and
 * pictures with their nouns in the singular or the plural. It then appends clauses for pages that
 * could not be exported, web pages kept and warnings, in that order, each only when its count is
 * above zero.
 */
#include "site/export_summary.h"

#include <algorithm>

QString countOf(qsizetype count, const QString &singular, const QString &plural)
{
    // Only a count of exactly 1 takes the singular: `countOf(0, "picture", "pictures")` gives "0
    // pictures".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

QString exportSummary(const SiteExportResult &result, const QString &output)
{
    // Each error is a page that could not be exported; everything else said is a warning.
    const qsizetype errors =
        std::count_if(result.problems.cbegin(), result.problems.cend(),
                      [](const SiteProblem &problem) { return problem.category == u"error"; });
    // With four problems, one of category "error", this is 3.
    const qsizetype warnings = result.problems.size() - errors;
    // With 2 pages, 1 picture and those problems, the result is "Exported 2 pages and 1 picture to
    // OUT; 1 page could not be exported; 3 warnings".
    QString summary =
        QStringLiteral("Exported %1 and %2 to %3")
            .arg(countOf(result.pages, QStringLiteral("page"), QStringLiteral("pages")),
                 countOf(result.pictures, QStringLiteral("picture"), QStringLiteral("pictures")),
                 output);
    if (errors > 0)
        summary += QStringLiteral("; %1 could not be exported")
                       .arg(countOf(errors, QStringLiteral("page"), QStringLiteral("pages")));
    // One kept page gets its own wording because the pronoun changes as well as the noun ("it"
    // against "them").
    if (result.keptPages == 1)
        summary += QStringLiteral("; 1 web page kept as the folder had it");
    else if (result.keptPages > 1)
        summary +=
            QStringLiteral("; %1 web pages kept as the folder had them").arg(result.keptPages);
    if (warnings > 0)
        summary += QStringLiteral("; %1").arg(
            countOf(warnings, QStringLiteral("warning"), QStringLiteral("warnings")));
    return summary;
}
