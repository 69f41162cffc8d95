#pragma once

#include "page/page.h"
#include "site/site_problem.h"
#include "site/site_words.h"
#include "site/spelling_dictionary.h"
#include "site/text_words.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Judges words by a dictionary and a site's own words. It keeps what it has judged, so one thread
// asks the shared dictionary about each word once, and the unknown words of each short text, as a
// site repeats its captions from page to page; each thread keeps its own speller.
class Speller
{
public:
    Speller(std::shared_ptr<const SpellingDictionary> dictionary, SiteWords siteWords);

    QString language() const { return m_dictionary->language(); }
    bool knows(QStringView word);
    // The words of the text that are neither in the dictionary nor the site's words, leaving out
    // those in a script the dictionary does not write (SpellingDictionary::judgesScriptOf). A word
    // that a full stop follows is known as well when it is known with the stop.
    QList<TextWord> unknownWords(const QString &text);

private:
    bool judge(const QString &word) const;
    // Whether the word at `start` in the text is known as an abbreviation, with the full stop
    // after it.
    bool knowsAsAbbreviation(const QString &text, qsizetype start, QStringView word);

    std::shared_ptr<const SpellingDictionary> m_dictionary;
    SiteWords m_siteWords;
    QHash<QString, bool> m_judged;
    QHash<QString, QList<TextWord>> m_texts;
};

// The words of a page's title (the page's) and of its shown buttons' and labels' captions that
// the speller does not know (spelling), each word once for each place it is in, and at most 20 for
// one place: the others are counted in one more problem.
QList<SiteProblem> spellingProblems(const QString &file, const Page &page, Speller &speller);

// "\"Welcom\" is not in the en-GB dictionary", and back: the word of a spelling problem's detail.
QString spellingDetail(const QString &word, const QString &language);
std::optional<QString> misspeltWord(const QString &category, const QString &detail);
