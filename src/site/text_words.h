#pragma once

#include <QList>
#include <QString>

// One word of a text, where it stands in it.
struct TextWord
{
    qsizetype start = 0;
    QString text;

    qsizetype length() const { return text.size(); }
    bool operator==(const TextWord &) const = default;
};

// The words of a caption or a title that a spelling check judges, in their order: runs of letters
// between Unicode's word boundaries, so that an apostrophe within a word keeps it whole ("don't",
// "Quorvane's") and a hyphen parts it ("well", "known"), accents and all. Left out are web and
// mail addresses and file names ("www.example.com", "me@example.com", "index.qvif"), anything
// with a digit in it ("2024", "3rd", "MP3"), and runs too long to be a word of any dictionary.
QList<TextWord> wordsToJudge(const QString &text);
