#pragma once

#include <QString>

#include <optional>

// A user name and password for a host, as ~/.netrc gives them to curl and ftp.
struct NetrcLogin
{
    QString login;
    QString password;

    bool operator==(const NetrcLogin &) const = default;
};

// The login of the netrc text for the host: the first "machine HOST" entry naming it, otherwise the
// "default" entry. With `login` given, only an entry for that user name counts. Tokens are
// separated by white space and may be quoted ("..." with backslash escapes); "#" starts a comment
// line; "macdef" definitions are skipped to the next empty line.
std::optional<NetrcLogin> netrcLogin(const QString &text, const QString &host,
                                     const QString &login = {});

// The same from the file named by NETRC, or ~/.netrc.
std::optional<NetrcLogin> netrcLoginOfUser(const QString &host, const QString &login = {});
