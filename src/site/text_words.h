#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// One word of a text, where it stands in it.
struct TextWord
{
    qsizetype start = 0;
    QString text;

    qsizetype length() const { return text.size(); }
    bool operator==(const TextWord &) const = default;
};

// How much of a title or caption is judged: its first characters, up to the last space within
// them. A caption of a whole book is not read to its end, as its words would cost seconds.
constexpr qsizetype LongestJudgedText = 100000;

// The words of a caption or a title that a spelling check judges, in their order: runs of letters
// between Unicode's word boundaries, so that an apostrophe within a word keeps it whole ("don't",
// "Quorvane's") and a hyphen parts it ("well", "known"), accents and all. Left out are web and
// mail addresses and file names ("www.example.com", "me@example.com", "index.qvif"), anything
// with a digit in it ("2024", "3rd", "MP3"), and runs too long to be a word of any dictionary. Only
// the first LongestJudgedText characters are looked at.
QList<TextWord> wordsToJudge(const QString &text);
// The same words, each given to `judge` where it stands in the text, with no list of them made.
void forEachWordToJudge(const QString &text,
                        const std::function<void(qsizetype start, QStringView word)> &judge);
