#pragma once

#include <QString>

#include <optional>

// The desktop's keyring (the Secret Service, KWallet), through QtKeychain, for the passwords the
// user asks Quorvane to remember. Where there is none (no session bus, no keyring running), every
// call fails within a few seconds at most, and the password is asked again.
namespace PasswordKeyring {

// The password kept under the key, or nothing when there is none or no keyring.
std::optional<QString> read(const QString &key);
// Keeps the password under the key: false when there is no keyring to keep it in.
bool write(const QString &key, const QString &password);
// Forgets the password kept under the key, if any.
void forget(const QString &key);

} // namespace PasswordKeyring
