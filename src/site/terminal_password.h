#pragma once

#include <QString>

#include <optional>

// Asks for a password on the controlling terminal with its echo off, as ssh and sudo do. Nothing
// when there is no terminal to ask on or the input ends.
std::optional<QString> passwordFromTerminal(const QString &prompt);
