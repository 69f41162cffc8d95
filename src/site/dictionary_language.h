#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which spelling dictionary stands for a language tag, as BCP 47 writes tags and RFC 4647 looks
// them up.

// The tag as BCP 47 writes it: the language in small letters, a script with a capital ("Latn"), a
// region in capitals ("GB", "419"), and every other subtag, and all that follow a singleton
// ("-u-", "-x-"), in small letters: "en-GB" for "en_GB" or "EN-gb", "en-US-u-ca-gregory" for
// "en-us-U-CA-Gregory". Nothing for what is no language tag.
std::optional<QString> normalLanguageTag(const QString &language);

// What of a tag a dictionary can stand for: the tag without its extensions and private use, and
// without a script that is the language's usual one ("en-GB" for "en-Latn-GB-x-foo"). The tag is
// normal (normalLanguageTag).
QString plainLanguageTag(const QString &tag);

// The language of the installed dictionaries that judges a normal tag's spelling best:
// - the plain tag's own, then as RFC 4647's lookup finds it, the last subtag dropped each time
//   down to the language ("en-GB-oxendict" to "en-GB");
// - then for English, en-US for the United States and the regions that spell as it does (and for
//   "en" alone), en-GB for any other region, whose English spells as Britain's does;
// - for another language, its dictionary for the region it is mostly written in, as the locale
//   data has it ("de-DE" for "de-AT");
// - then the first of the language's dictionaries in their order.
// Nothing when no installed dictionary is of the language.
std::optional<QString> dictionaryLanguageFor(const QString &tag, const QStringList &installed);
