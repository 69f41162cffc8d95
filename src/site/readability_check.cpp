/*
 * Prepares, once per check, the palette, dictionary and site words that readability judging needs.
 * Each PageReadability then adds the spelling problems of a page to its contrast problems, using
 * that shared setup.
 */
#include "site/readability_check.h"

#include "site/contrast_check.h"
#include "site/site_check.h"
#include "site/site_words_file.h"

#include <QGuiApplication>

ReadabilitySetup ReadabilitySetup::prepare(const QString &siteFolder,
                                           const SiteCheckOptions &options)
{
    ReadabilitySetup setup;
    setup.palette = options.palette.value_or(QGuiApplication::palette());
    const QString language =
        options.spellingLanguage.value_or(SpellingDictionary::defaultLanguage());
    // An empty language turns spelling off: the setup keeps only the palette and has no
    // dictionary.
    if (language.isEmpty())
        return setup;
    const SpellingDictionary::Opening opening = SpellingDictionary::shared(language);
    setup.dictionary = opening.dictionary;
    setup.spellingNotChecked = opening.error;
    // The site's word list is read only when a dictionary opened.
    if (setup.dictionary) {
        SiteWordsReading words = readSiteWords(siteFolder);
        setup.siteWords = std::move(words.words);
        setup.siteWordsProblem = std::move(words.problem);
    }
    return setup;
}

// m_palette refers to the setup's palette, so the setup must outlive this object.
PageReadability::PageReadability(const ReadabilitySetup &setup) : m_palette(setup.palette)
{
    if (setup.dictionary)
        m_speller.emplace(setup.dictionary, setup.siteWords);
}

QList<SiteProblem> PageReadability::problems(const QString &file, const Page &page,
                                             const QList<ShownElement> &elements,
                                             const QRect &background)
{
    QList<SiteProblem> problems = contrastProblems(file, page, elements, background, m_palette);
    if (m_speller)
        problems += spellingProblems(file, page, *m_speller);
    return problems;
}
