#pragma once

#include "page/page.h"
#include "site/page_layout_check.h"
#include "site/site_problem.h"
#include "site/site_words.h"
#include "site/spelling_check.h"
#include "site/spelling_dictionary.h"

#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

struct SiteCheckOptions;

// What judging a site's pages for their readers needs, made once for a whole check on the thread
// that starts it: the desktop's colours that a label's colours may refer to, and the dictionary
// and the site's own words that spelling is judged by.
struct ReadabilitySetup
{
    QPalette palette;
    // None when spelling is not checked.
    std::shared_ptr<const SpellingDictionary> dictionary;
    SiteWords siteWords;
    // Why the site's words are not all taken (site_words_file.h), or empty.
    QString siteWordsProblem;
    // Why spelling is not checked although it was asked for, or empty.
    QString spellingNotChecked;

    static ReadabilitySetup prepare(const QString &siteFolder, const SiteCheckOptions &options);
};

// Judges pages for their readers: the contrast of labels' text and the spelling of titles and
// captions. Each thread of a check keeps its own.
class PageReadability
{
public:
    explicit PageReadability(const ReadabilitySetup &setup);

    // The page's contrast and spelling problems; `elements` as the page shows them, and where its
    // background picture is drawn (contrastProblems).
    QList<SiteProblem> problems(const QString &file, const Page &page,
                                const QList<ShownElement> &elements, const QRect &background);

private:
    const QPalette &m_palette;
    std::optional<Speller> m_speller;
};
