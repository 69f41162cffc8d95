#pragma once

#include "page/element_kind.h"

#include <QList>
#include <QString>

#include <optional>

// Where on a page a problem is: an element by kind and slot, or the page itself (its file, its
// title or its background) when there is no element.
struct ProblemPlace
{
    std::optional<ElementKind> kind;
    int slot = 0;

    static ProblemPlace page() { return {}; }
    static ProblemPlace element(ElementKind kind, int slot) { return {kind, slot}; }
    // The element whose field a page file's key is ("3bcap" is Button 3), or the page for any
    // other key.
    static ProblemPlace ofKey(QStringView key);
    // "Button 3", "Label 12", "Picture 1" or "Page".
    QString text() const;

    bool operator==(const ProblemPlace &) const = default;
};

// The categories of problem a site check finds, as the words it reports them by.
namespace ProblemCategory {
inline const QString BrokenLink = QStringLiteral("broken-link");
inline const QString MissingPicture = QStringLiteral("missing-picture");
inline const QString Orphan = QStringLiteral("orphan");
inline const QString Clipped = QStringLiteral("clipped");
inline const QString OffPage = QStringLiteral("off-page");
inline const QString Covered = QStringLiteral("covered");
inline const QString Unreadable = QStringLiteral("unreadable");
inline const QString Contrast = QStringLiteral("contrast");
inline const QString Spelling = QStringLiteral("spelling");
// A file that a move or a save of several files left beside a page when it was interrupted.
inline const QString Leftover = QStringLiteral("leftover");
} // namespace ProblemCategory

// One problem of one page of a site.
struct SiteProblem
{
    // The page file, relative to the site's folder with "/" separators.
    QString file;
    ProblemPlace place;
    QString category;
    QString detail;

    // "FILE:KIND: CATEGORY: DETAIL", as compilers and linters write their findings.
    QString line() const;

    bool operator==(const SiteProblem &) const = default;
};

// By file, then the page before its buttons, labels and pictures, each kind in slot order, then by
// category and detail.
bool comesBefore(const SiteProblem &first, const SiteProblem &second);
void sortProblems(QList<SiteProblem> &problems);

// The count a site check ends with, in words: "1 problem in 1 page", "0 problems in 3 pages".
QString problemCountText(qsizetype problems, qsizetype pages);
