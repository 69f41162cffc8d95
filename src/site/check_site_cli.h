#pragma once

#include <QString>

#include <cstdio>
#include <optional>

// quorvane --check-site DIR [--online] [--lang TAG]: checks the site in the folder with no window
// and prints one line per problem, "FILE:KIND: CATEGORY: DETAIL", after a "FILE: warning: DETAIL"
// line for a file of the site it could not use in whole (its word list), then "N problems in M
// pages" ("; 1 warning" after it when it warned).
// Spelling is judged by the dictionary that stands for `language` (dictionaryLanguageFor), or for
// the system's language, or else en-US, with a note on `errors` when it is another language's.
// Returns the exit status: 0 for no problem, 1 for one or more (a warning counts for neither), 2
// when the folder cannot be checked or no dictionary stands for the language (the reason on
// `errors`). Needs a QGuiApplication for the fonts that
// captions are measured with, and its event loop for the web.
int runCheckSite(const QString &folder, bool online, std::FILE *output, std::FILE *errors,
                 const std::optional<QString> &language = std::nullopt);

// What the check says beside its output when the dictionary it judges spelling by is not the
// one of the language asked for (by --lang, or the system's when `system`): "no spelling
// dictionary for de-DE, the system's language: spelling is judged by the en-US dictionary".
// Nothing when it is, or when no language was asked for (the C locale).
std::optional<QString> dictionaryNote(const std::optional<QString> &asked, const QString &used,
                                      bool system);

// The count the check ends with: "2 problems in 3 pages", and "; 1 warning" after it for a file
// it could not use in whole.
QString siteCheckCountText(qsizetype problems, qsizetype pages, qsizetype warnings);

// Lets a program that checks a site run with no display: the offscreen platform, unless a display
// or a platform is named in the environment. Call before the application is made.
void chooseDisplaylessPlatform();
