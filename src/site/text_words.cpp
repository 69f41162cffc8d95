#include "site/text_words.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace {

// Longer than any word a dictionary holds: a code or a run of letters, not a misspelling.
constexpr qsizetype LongestWord = 100;

// The run of text without the punctuation around it: "(www.example.com)," is an address.
QStringView withoutPunctuation(QStringView run)
{
    qsizetype first = 0;
    qsizetype last = run.size();
    while (first < last && !run[first].isLetterOrNumber())
        ++first;
    while (last > first && !run[last - 1].isLetterOrNumber())
        --last;
    return run.sliced(first, last - first);
}

bool isNamePart(QStringView part)
{
    return !part.isEmpty() && std::all_of(part.cbegin(), part.cend(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
}

// A web or mail address, or the name of a host or a file: parts joined by dots, the last of two
// letters or more ("example.com", "index.qvif"), unlike "e.g" or "U.S.A".
bool isAddress(QStringView run)
{
    if (run.contains(u"://") || run.startsWith(u"www.", Qt::CaseInsensitive) ||
        run.startsWith(u"mailto:", Qt::CaseInsensitive))
        return true;
    const qsizetype at = run.indexOf(QLatin1Char('@'));
    if (at > 0 && run.indexOf(QLatin1Char('.'), at) > at + 1)
        return true;
    const qsizetype slash = run.indexOf(QLatin1Char('/'));
    const QStringView name = slash < 0 ? run : run.first(slash);
    const QList<QStringView> parts = name.split(QLatin1Char('.'));
    if (parts.size() < 2 || !std::all_of(parts.cbegin(), parts.cend(), isNamePart))
        return false;
    const QStringView last = parts.last();
    return last.size() >= 2 &&
           std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c.isLetter(); });
}

// Whether the text may hold an address at all: a dot within a word, an at sign or a colon. Most
// captions hold none, and are not looked through for one.
bool mayHoldAddress(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('@') || c == QLatin1Char(':'))
            return true;
        if (c == QLatin1Char('.') && i > 0 && i + 1 < size && text[i - 1].isLetterOrNumber() &&
            text[i + 1].isLetterOrNumber())
            return true;
    }
    return false;
}

// The stretches of the text, between spaces, that are addresses.
QList<std::pair<qsizetype, qsizetype>> addressesIn(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> addresses;
    if (!mayHoldAddress(text))
        return addresses;
    const qsizetype size = text.size();
    qsizetype end = 0;
    while (end < size) {
        while (end < size && text[end].isSpace())
            ++end;
        const qsizetype start = end;
        while (end < size && !text[end].isSpace())
            ++end;
        if (end > start && isAddress(withoutPunctuation(text.sliced(start, end - start))))
            addresses.append({start, end});
    }
    return addresses;
}

bool isJudged(QStringView word)
{
    if (word.size() > LongestWord)
        return false;
    bool letter = false;
    for (const char32_t c : word.toUcs4()) {
        if (QChar::isNumber(c))
            return false;
        letter = letter || QChar::isLetter(c);
    }
    return letter;
}

// The part of the text that is judged: all of it, or its first LongestJudgedText characters up to
// the last space within them, so that no word or address is cut.
QStringView judgedPart(const QString &text)
{
    if (text.size() <= LongestJudgedText)
        return text;
    qsizetype end = LongestJudgedText;
    while (end > 0 && !text[end].isSpace())
        --end;
    return QStringView(text).first(end > 0 ? end : LongestJudgedText);
}

} // namespace

void forEachWordToJudge(const QString &text,
                        const std::function<void(qsizetype start, QStringView word)> &judge)
{
    const QStringView judged = judgedPart(text);
    if (judged.isEmpty())
        return;
    const QList<std::pair<qsizetype, qsizetype>> addresses = addressesIn(judged);
    qsizetype nextAddress = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, judged);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const bool word = finder.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem);
        while (nextAddress < addresses.size() && addresses[nextAddress].second <= start)
            ++nextAddress;
        const bool inAddress =
            nextAddress < addresses.size() && addresses[nextAddress].first <= start;
        const QStringView segment = judged.sliced(start, end - start);
        if (word && !inAddress && isJudged(segment))
            judge(start, segment);
        start = end;
    }
}

QList<TextWord> wordsToJudge(const QString &text)
{
    QList<TextWord> words;
    forEachWordToJudge(text, [&words](qsizetype start, QStringView word) {
        words.append({start, word.toString()});
    });
    return words;
}
