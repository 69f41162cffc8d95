#include "site/export_language.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The modifiers of the C library's locale names that choose a script, with the script each names.
// The others ("euro", "valencia", "abegede") choose no script, and are left out of the tag.
const std::array<std::pair<QLatin1String, QLocale::Script>, 5> ScriptModifiers = {{
    {QLatin1String("latin"), QLocale::LatinScript},
    {QLatin1String("cyrillic"), QLocale::CyrillicScript},
    {QLatin1String("devanagari"), QLocale::DevanagariScript},
    {QLatin1String("arabic"), QLocale::ArabicScript},
    // Tatar in Latin letters.
    {QLatin1String("iqtelif"), QLocale::LatinScript},
}};

// The locale name the C library takes the language of messages from.
QString environmentLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

} // namespace

std::optional<QString> languageTag(const QString &tag)
{
    // A language of two or three letters, then a script of four letters and a region of two
    // letters or three digits, each optional, as BCP 47 writes them.
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z]{2,3})(?:[-_]([A-Za-z]{4}))?(?:[-_]([A-Za-z]{2}|[0-9]{3}))?$"));
    const QRegularExpressionMatch parts = form.match(tag);
    if (!parts.hasMatch())
        return std::nullopt;
    const QLocale locale(tag);
    // QLocale reads a language it does not know as the C locale; every part must be one it knows,
    // as a checker of web pages knows them.
    if (locale.language() == QLocale::C ||
        QLocale::languageToCode(locale.language())
                .compare(parts.captured(1), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QString written = QLocale::languageToCode(locale.language());
    if (const QString script = parts.captured(2); !script.isEmpty()) {
        if (QLocale::scriptToCode(locale.script()).compare(script, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        written += QLatin1Char('-') + QLocale::scriptToCode(locale.script());
    }
    if (const QString region = parts.captured(3); !region.isEmpty()) {
        if (QLocale::territoryToCode(locale.territory()).compare(region, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        written += QLatin1Char('-') + QLocale::territoryToCode(locale.territory());
    }
    return written;
}

std::optional<QString> languageOfLocaleName(const QString &name)
{
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    const QString modifier = at < 0 ? QString() : name.mid(at + 1).toLower();
    QString base = at < 0 ? name : name.left(at);
    base.truncate(base.indexOf(QLatin1Char('.')) < 0 ? base.size()
                                                     : base.indexOf(QLatin1Char('.')));
    const QLocale locale(base);
    if (base.isEmpty() || locale.language() == QLocale::C ||
        locale.language() == QLocale::AnyLanguage)
        return std::nullopt;
    const auto script =
        std::find_if(ScriptModifiers.cbegin(), ScriptModifiers.cend(),
                     [&modifier](const auto &entry) { return entry.first == modifier; });
    if (script == ScriptModifiers.cend())
        return languageTag(locale.bcp47Name());
    // The tag of the locale in that script, as short as QLocale writes it ("sr-Latn" for Serbian of
    // Serbia), when QLocale knows the language in that script; else the language and the region.
    const QLocale written(locale.language(), script->second, locale.territory());
    QStringList parts;
    if (written.language() == locale.language() && written.script() == script->second) {
        if (const std::optional<QString> tag = languageTag(written.bcp47Name()))
            parts = tag->split(QLatin1Char('-'));
    }
    if (parts.isEmpty()) {
        parts << QLocale::languageToCode(locale.language());
        if (base.contains(QLatin1Char('_')) && locale.territory() != QLocale::AnyTerritory)
            parts << QLocale::territoryToCode(locale.territory());
    }
    // The script is said even where it is the likely one ("sr-ME" would be Latin too): a browser
    // that matches languages by their tags does not guess it.
    if (parts.size() < 2 || parts.at(1).size() != 4)
        parts.insert(1, QLocale::scriptToCode(script->second));
    return parts.join(QLatin1Char('-'));
}

QString systemLanguage()
{
    // The script a locale's modifier names is lost on the way through QLocale::system().
    if (const QString name = environmentLocaleName(); name.contains(QLatin1Char('@'))) {
        if (const std::optional<QString> language = languageOfLocaleName(name))
            return *language;
    }
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return languageTag(system.bcp47Name()).value_or(QStringLiteral("en"));
}
