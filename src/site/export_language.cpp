#include "site/export_language.h"

#include "site/dictionary_language.h"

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
    const std::optional<QString> normal = normalLanguageTag(tag);
    if (!normal)
        return std::nullopt;
    // The language, then a script of four letters and a region of two letters or three digits,
    // each optional, must be ones Quorvane knows, as a checker of web pages knows them; variants,
    // extensions and private use ("oxendict", "u-ca-gregory") follow as written.
    static const QRegularExpression form(
        QStringLiteral("^([a-z]{2,3})(?:-([A-Z][a-z]{3}))?(?:-([A-Z]{2}|[0-9]{3}))?(-.+)?$"));
    const QRegularExpressionMatch parts = form.match(*normal);
    if (!parts.hasMatch())
        return std::nullopt;
    const QString base = normal->left(normal->size() - parts.captured(4).size());
    const QLocale locale(base);
    // QLocale reads a language it does not know as the C locale.
    if (locale.language() == QLocale::C ||
        QLocale::languageToCode(locale.language()).compare(parts.captured(1)) != 0)
        return std::nullopt;
    if (const QString script = parts.captured(2);
        !script.isEmpty() && QLocale::scriptToCode(locale.script()) != script)
        return std::nullopt;
    if (const QString region = parts.captured(3);
        !region.isEmpty() && QLocale::territoryToCode(locale.territory()) != region)
        return std::nullopt;
    return *normal;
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
