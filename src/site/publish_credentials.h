#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The user name and password a publish signs in with, and where the password came from.
struct PublishCredentials
{
    QString user;
    QString password;
};

// The credentials for publishing to `site` with no window, the usual ways: with a user name (given,
// or in the address), the password from the environment variable QUORVANE_PASSWORD, else from
// ~/.netrc's entry for the host and that user, else asked on the terminal without echo; with none,
// the login and password of ~/.netrc's entry for the host, if any, else none at all. A password is
// never taken from the command line: an address holding one is refused. Nothing, with why in
// `error`, when a password is needed and cannot be had.
std::optional<PublishCredentials> publishCredentials(const QUrl &site, const QString &user,
                                                     QString &error);
