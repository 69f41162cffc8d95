#pragma once

#include <QString>

#include <optional>

// The language an exported site's pages say they are written in, so that a screen reader speaks
// them and a browser hyphenates and translates them right.

// The tag as BCP 47 writes it ("de-CH" for "de_CH" or "DE-ch"), for a tag whose language Quorvane
// knows; nothing for anything else, which no checker of web pages would accept.
std::optional<QString> languageTag(const QString &tag);

// The system locale's language; English for the C locale, which names none.
QString systemLanguage();
