/*
 * Picks the user name and password for a publish with no window, trying the sources in a fixed
 * order and refusing a password written into the address.
 */
#include "site/publish_credentials.h"

#include "site/netrc.h"
#include "site/terminal_password.h"

std::optional<PublishCredentials> publishCredentials(const QUrl &site, const QString &givenUser,
                                                     QString &error)
{
    if (!site.password().isEmpty()) {
        error = QStringLiteral("give no password in the address: it would show in the list of "
                               "processes; use ~/.netrc or QUORVANE_PASSWORD");
        return std::nullopt;
    }
    const QString user = givenUser.isEmpty() ? site.userName() : givenUser;
    // With no user name anywhere, the netrc entry for the host may supply both; without one, empty
    // credentials are returned rather than an error.
    if (user.isEmpty()) {
        if (const std::optional<NetrcLogin> login = netrcLoginOfUser(site.host()))
            return PublishCredentials{login->login, login->password};
        return PublishCredentials{};
    }
    // The variable wins as soon as it is set, even when it is empty.
    if (qEnvironmentVariableIsSet("QUORVANE_PASSWORD"))
        return PublishCredentials{user, qEnvironmentVariable("QUORVANE_PASSWORD")};
    if (const std::optional<NetrcLogin> login = netrcLoginOfUser(site.host(), user))
        return PublishCredentials{user, login->password};
    // The terminal is asked only when netrc has no entry for this user at this host.
    if (const std::optional<QString> password =
            passwordFromTerminal(QStringLiteral("Password for %1 at %2: ").arg(user, site.host())))
        return PublishCredentials{user, *password};
    error = QStringLiteral("no password for %1 at %2: set QUORVANE_PASSWORD, add it to ~/.netrc, "
                           "or run on a terminal to be asked")
                .arg(user, site.host());
    return std::nullopt;
}
