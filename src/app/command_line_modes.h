#pragma once

#include "app/command_line.h"

#include <optional>

// Runs the mode without a window that the command line asks for (--check-site, --export-site,
// --render, --move-page, --save-site, --publish) and gives its exit status; nothing when the
// command line asks for the window. Each mode lives in a file named after its option, `x_cli.h`
// with its function `runX`, and makes the application it needs itself, none with a display.
std::optional<int> runCommandLineMode(const CommandLine &commandLine, int &argc, char **argv);
