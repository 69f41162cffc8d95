#include "site/export_language.h"

#include <QLocale>
#include <QRegularExpression>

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

QString systemLanguage()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return languageTag(system.bcp47Name()).value_or(QStringLiteral("en"));
}
