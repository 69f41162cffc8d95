#include "site/spelling_check.h"

#include <QSet>

Speller::Speller(std::shared_ptr<const SpellingDictionary> dictionary, SiteWords siteWords)
    : m_dictionary(std::move(dictionary)), m_siteWords(std::move(siteWords))
{}

bool Speller::knows(QStringView word)
{
    // Looked up without a copy, as a caption may repeat one word millions of times; the words
    // kept are bounded, however many distinct ones a site has.
    constexpr qsizetype MostJudgedKept = 500000;
    const QString lookedUp = QString::fromRawData(word.data(), word.size());
    if (const auto found = m_judged.constFind(lookedUp); found != m_judged.cend())
        return *found;
    const QString copy = word.toString();
    const bool known = judge(copy);
    if (m_judged.size() < MostJudgedKept)
        m_judged.insert(copy, known);
    return known;
}

bool Speller::judge(const QString &word) const
{
    // A word in a script the dictionary does not write is not for it to judge.
    return !m_dictionary->judgesScriptOf(word) || m_siteWords.accepts(word) ||
           m_dictionary->knows(word);
}

bool Speller::knowsAsAbbreviation(const QString &text, qsizetype start, QStringView word)
{
    // A word followed by a full stop may be an abbreviation, which a dictionary lists with its
    // stop ("etc.", "Inc."), as Hunspell's own tools look them up; or a part of one with stops
    // within, which is looked up whole ("i.e.", "e.g.").
    const auto isStop = [&text](qsizetype at) {
        return at >= 0 && at < text.size() && text[at] == QLatin1Char('.');
    };
    const qsizetype end = start + word.size();
    if (!isStop(end))
        return false;
    if (knows(QStringView(text).sliced(start, word.size() + 1)))
        return true;
    const auto isLetterOrStop = [&text](qsizetype at) {
        return at >= 0 && at < text.size() && (text[at].isLetter() || text[at] == QLatin1Char('.'));
    };
    qsizetype first = start;
    while (isLetterOrStop(first - 1))
        --first;
    qsizetype last = end + 1;
    while (isLetterOrStop(last))
        ++last;
    const QStringView whole = QStringView(text).sliced(first, last - first);
    return whole.size() > word.size() + 1 && whole.size() <= 20 && knows(whole);
}

QList<TextWord> Speller::unknownWords(const QString &text)
{
    // Short texts are kept, within a bound, however many distinct ones a large site has.
    constexpr qsizetype LongestKept = 200;
    constexpr qsizetype MostKept = 100000;
    const bool kept = text.size() <= LongestKept;
    if (kept) {
        if (const auto found = m_texts.constFind(text); found != m_texts.cend())
            return *found;
    }
    QList<TextWord> unknown;
    forEachWordToJudge(text, [&](qsizetype start, QStringView word) {
        if (!knows(word) && !knowsAsAbbreviation(text, start, word))
            unknown.append({start, word.toString()});
    });
    if (kept && m_texts.size() < MostKept)
        m_texts.insert(text, unknown);
    return unknown;
}

QList<SiteProblem> spellingProblems(const QString &file, const Page &page, Speller &speller)
{
    // A caption of made-up words is told about once it has given this many.
    constexpr qsizetype MostWordsPerPlace = 20;
    QList<SiteProblem> problems;
    const auto check = [&](const ProblemPlace &place, const QString &text) {
        QSet<QString> seen;
        for (const TextWord &word : speller.unknownWords(text)) {
            if (seen.contains(word.text))
                continue;
            seen.insert(word.text);
            if (seen.size() <= MostWordsPerPlace)
                problems.append({file, place, ProblemCategory::Spelling,
                                 spellingDetail(word.text, speller.language())});
        }
        const qsizetype more = seen.size() - MostWordsPerPlace;
        if (more > 0)
            problems.append({file, place, ProblemCategory::Spelling,
                             QStringLiteral("%1 more words are not in the %2 dictionary")
                                 .arg(more)
                                 .arg(speller.language())});
    };
    check(ProblemPlace::page(), page.title);
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        if (page.button(slot).shown)
            check(ProblemPlace::element(ElementKind::Button, slot), page.button(slot).caption);
    }
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        if (page.label(slot).shown)
            check(ProblemPlace::element(ElementKind::Label, slot), page.label(slot).caption);
    }
    return problems;
}

QString spellingDetail(const QString &word, const QString &language)
{
    return QStringLiteral("\"%1\" is not in the %2 dictionary").arg(word, language);
}

std::optional<QString> misspeltWord(const QString &category, const QString &detail)
{
    // A word holds no quotation mark, so the first two enclose it.
    if (category != ProblemCategory::Spelling || !detail.startsWith(QLatin1Char('"')))
        return std::nullopt;
    const qsizetype end = detail.indexOf(QLatin1Char('"'), 1);
    if (end <= 1)
        return std::nullopt;
    return detail.mid(1, end - 1);
}
