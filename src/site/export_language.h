#pragma once

#include <QString>

#include <optional>

// The language an exported site's pages say they are written in, so that a screen reader speaks
// them and a browser hyphenates and translates them right.

// The tag as BCP 47 writes it ("de-CH" for "de_CH" or "DE-ch"), for a tag whose language Quorvane
// knows; nothing for anything else, which no checker of web pages would accept.
std::optional<QString> languageTag(const QString &tag);

// The language of a locale named as the C library names it, "language[_TERRITORY][.codeset]
// [@modifier]": "fr_CA.UTF-8" is "fr-CA", and a modifier that names a script keeps it, so that
// "sr_RS@latin" is "sr-Latn", not the Cyrillic "sr". Nothing for a name of no language Quorvane
// knows, such as "C" or "POSIX".
std::optional<QString> languageOfLocaleName(const QString &name);

// The system locale's language; English for the C locale, which names none.
QString systemLanguage();
