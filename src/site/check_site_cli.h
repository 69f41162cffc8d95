#pragma once

#include <QString>

#include <cstdio>
#include <optional>

// quorvane --check-site DIR [--online] [--lang TAG]: checks the site in the folder with no window
// and prints one line per problem, "FILE:KIND: CATEGORY: DETAIL", then "N problems in M pages".
// Spelling is judged by the dictionary of `language`, or of the default language. Returns the exit
// status: 0 for no problem, 1 for one or more, 2 when the folder cannot be checked or there is no
// dictionary for the language (the reason on `errors`). Needs a QGuiApplication for the fonts that
// captions are measured with, and its event loop for the web.
int runCheckSite(const QString &folder, bool online, std::FILE *output, std::FILE *errors,
                 const std::optional<QString> &language = std::nullopt);

// Lets a program that checks a site run with no display: the offscreen platform, unless a display
// or a platform is named in the environment. Call before the application is made.
void chooseDisplaylessPlatform();
