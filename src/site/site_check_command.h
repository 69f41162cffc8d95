#pragma once

#include <QString>

#include <cstdio>

// quorvane --check-site DIR [--online]: checks the site in the folder with no window and prints one
// line per problem, "FILE:KIND: CATEGORY: DETAIL", then "N problems in M pages". Returns the exit
// status: 0 for no problem, 1 for one or more, 2 when the folder cannot be checked (the reason on
// `errors`). Needs a QGuiApplication for the fonts that captions are measured with, and its event
// loop for the web.
int runSiteCheck(const QString &folder, bool online, std::FILE *output, std::FILE *errors);

// Lets a program that checks a site run with no display: the offscreen platform, unless a display
// or a platform is named in the environment. Call before the application is made.
void chooseDisplaylessPlatform();
