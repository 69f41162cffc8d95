#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;

// A Hunspell dictionary of one language ("en-US", "en-GB"), as installed for the system (Debian's
// hunspell-en-us and the like). Safe to ask from any thread: Hunspell itself is not, so one lock
// guards it, and each distinct word is looked up once.
class SpellingDictionary
{
public:
    // A dictionary, or why there is none.
    struct Opening
    {
        std::shared_ptr<const SpellingDictionary> dictionary;
        QString error;
    };

    // Loads the dictionary that judges a language (dictionaryLanguageFor): LANGUAGE_REGION.aff
    // and .dic in the first of the dictionary folders that has them. Its language() may be
    // another than the one asked for: "en-GB" for "en-AU".
    static Opening open(const QString &language);
    // The same dictionary for every caller of the process, loaded on the first call (the others
    // wait for it): loading one takes a tenth of a second and ten megabytes.
    static Opening shared(const QString &language);

    // Where dictionaries are looked for: the folders of $DICPATH, as Hunspell's own tools read it,
    // then the system's.
    static QStringList folders();
    // The languages that have a dictionary here, as tags, sorted.
    static QStringList installedLanguages();
    // The language of the system's locale as a tag, or nothing for the C locale, which names none.
    static std::optional<QString> systemLanguage();
    // The system's language when a dictionary here judges it, or else "en-US".
    static QString defaultLanguage();
    // "en-GB" for "en_GB", "EN-gb" and the like; nothing for what is no language tag.
    static std::optional<QString> normalLanguageTag(const QString &language);

    ~SpellingDictionary();
    SpellingDictionary(const SpellingDictionary &) = delete;
    SpellingDictionary &operator=(const SpellingDictionary &) = delete;

    QString language() const { return m_language; }
    // Whether the dictionary knows the word as it is written, in its capitals: "London" but not
    // "london", "Welcome" and "WELCOME" as well as "welcome".
    bool knows(const QString &word) const;
    // Whether the word has a letter of the scripts the dictionary's words are written in, which
    // its affix file's TRY line lists: an English one judges no word of Greek, Cyrillic or Chinese
    // letters alone. A dictionary that lists none judges every word.
    bool judgesScriptOf(const QString &word) const;

private:
    SpellingDictionary(const QString &language, std::unique_ptr<Hunspell> hunspell, bool utf8,
                       QSet<QChar::Script> scripts);

    QString m_language;
    std::unique_ptr<Hunspell> m_hunspell;
    // Whether the dictionary's words are in UTF-8; else in Latin-1, the only others it may have.
    bool m_utf8;
    QSet<QChar::Script> m_scripts;
    mutable QMutex m_mutex;
    mutable QHash<QString, bool> m_known;
};
