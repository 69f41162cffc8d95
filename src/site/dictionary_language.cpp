#include "site/dictionary_language.h"

#include <QLocale>

#include <algorithm>

namespace {

bool isSingleton(const QString &subtag)
{
    return subtag.size() == 1;
}

bool allLetters(QStringView part)
{
    return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isLetter(); });
}

bool allDigits(QStringView part)
{
    return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isDigit(); });
}

bool isRegion(const QString &subtag)
{
    return (subtag.size() == 2 && allLetters(subtag)) || (subtag.size() == 3 && allDigits(subtag));
}

// The United States and the territories whose English is American, as the locale data of CLDR
// counts them; the English of every other region takes its spelling from Britain's (CLDR's
// "world English", en-001).
bool spellsAsAmerica(const QString &region)
{
    static const QStringList regions{
        QStringLiteral("US"), QStringLiteral("AS"), QStringLiteral("GU"), QStringLiteral("MP"),
        QStringLiteral("PR"), QStringLiteral("UM"), QStringLiteral("VI")};
    return region.isEmpty() || regions.contains(region);
}

// The dictionaries to prefer for a language once its tag has been looked up to the language
// alone, best first.
QStringList likelyDictionaries(const QString &language, const QStringList &subtags)
{
    if (language == QLatin1String("en")) {
        const auto region = std::find_if(subtags.cbegin() + 1, subtags.cend(), isRegion);
        const bool american = spellsAsAmerica(region == subtags.cend() ? QString() : *region);
        return american ? QStringList{QStringLiteral("en-US"), QStringLiteral("en-GB")}
                        : QStringList{QStringLiteral("en-GB"), QStringLiteral("en-US")};
    }
    const QLocale locale(language);
    if (locale.language() == QLocale::C || QLocale::languageToCode(locale.language()) != language)
        return {};
    return {language + QLatin1Char('-') + QLocale::territoryToCode(locale.territory())};
}

} // namespace

std::optional<QString> normalLanguageTag(const QString &language)
{
    const QStringList parts =
        QString(language).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    QStringList normal;
    bool extended = false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 8)
            return std::nullopt;
        for (const QChar c : part) {
            if (c.unicode() > 127 || !c.isLetterOrNumber())
                return std::nullopt;
        }
        if (normal.isEmpty()) {
            // The language: two or three letters.
            if (part.size() < 2 || part.size() > 3 || !allLetters(part))
                return std::nullopt;
            normal.append(part.toLower());
        } else if (extended || isSingleton(part)) {
            // An extension or private use, and every subtag after it: small letters.
            extended = true;
            normal.append(part.toLower());
        } else if (isRegion(part)) {
            normal.append(part.toUpper());
        } else if (part.size() == 4 && allLetters(part)) {
            normal.append(part.left(1).toUpper() + part.mid(1).toLower()); // a script
        } else {
            normal.append(part.toLower()); // a variant
        }
    }
    // A singleton names what follows it: it cannot end the tag.
    if (isSingleton(normal.last()))
        return std::nullopt;
    return normal.join(QLatin1Char('-'));
}

QString plainLanguageTag(const QString &tag)
{
    QStringList subtags = tag.split(QLatin1Char('-'));
    const auto extension = std::find_if(subtags.cbegin(), subtags.cend(), isSingleton);
    subtags.erase(extension, subtags.cend());
    if (subtags.size() > 1 && subtags[1].size() == 4 && allLetters(subtags[1])) {
        const QLocale locale(subtags[0]);
        if (locale.language() != QLocale::C && locale.script() == QLocale::codeToScript(subtags[1]))
            subtags.removeAt(1);
    }
    return subtags.join(QLatin1Char('-'));
}

std::optional<QString> dictionaryLanguageFor(const QString &tag, const QStringList &installed)
{
    const QStringList subtags = plainLanguageTag(tag).split(QLatin1Char('-'));
    for (qsizetype count = subtags.size(); count > 0; --count) {
        const QString candidate = subtags.first(count).join(QLatin1Char('-'));
        if (installed.contains(candidate))
            return candidate;
    }
    const QString &language = subtags.first();
    for (const QString &likely : likelyDictionaries(language, subtags)) {
        if (installed.contains(likely))
            return likely;
    }
    QStringList ofLanguage;
    for (const QString &other : installed) {
        if (other.startsWith(language + QLatin1Char('-')))
            ofLanguage.append(other);
    }
    if (ofLanguage.isEmpty())
        return std::nullopt;
    ofLanguage.sort();
    return ofLanguage.first();
}
