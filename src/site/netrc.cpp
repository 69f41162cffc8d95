/*
 * Finds the login for a host in netrc text. A tokenizer splits the text into words, dropping
 * comment lines and macro definitions. The lookup then walks the tokens one entry at a time, each
 * begun by "machine" or "default" and running to the next one. A machine entry for the host wins
 * at once, while the first matching default entry is only kept as the fallback.
 */
#include "site/netrc.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// The file's tokens; a "macdef" and the lines up to the next empty one become one token each.
QStringList netrcTokens(const QString &text)
{
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype size = text.size();
    // Stays true across leading white space and is cleared by the line's first token, so "#"
    // starts a comment only before any token on its line.
    bool lineStart = true;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('#') && lineStart) {
            while (i < size && text.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        lineStart = false;
        QString token;
        if (c == QLatin1Char('"')) {
            // Runs to the next unescaped quote, or to the end of the text when none closes it; a
            // backslash takes the next character, with n, t and r becoming controls.
            for (++i; i < size && text.at(i) != QLatin1Char('"'); ++i) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < size) {
                    const QChar escaped = text.at(++i);
                    token += escaped == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                             : escaped == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                             : escaped == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                                           : escaped;
                } else {
                    token += text.at(i);
                }
            }
            // Steps over the closing quote; past the end, it just ends the loop.
            ++i;
        } else {
            while (i < size && !text.at(i).isSpace())
                token += text.at(i++);
        }
        tokens << token;
        // The "macdef" token is removed, and its name and lines are skipped past the next "\n\n";
        // with no empty line, the rest of the file is dropped.
        if (token == QLatin1String("macdef")) {
            // The macro's name, then its lines up to an empty line: skipped.
            const qsizetype end = text.indexOf(QLatin1String("\n\n"), i);
            i = end < 0 ? size : end + 2;
            tokens.removeLast();
            lineStart = true;
        }
    }
    return tokens;
}

} // namespace

std::optional<NetrcLogin> netrcLogin(const QString &text, const QString &host, const QString &login)
{
    const QStringList tokens = netrcTokens(text);
    std::optional<NetrcLogin> fallback;
    for (qsizetype i = 0; i < tokens.size();) {
        const QString &keyword = tokens.at(i);
        bool isDefault = keyword == QLatin1String("default");
        if (keyword != QLatin1String("machine") && !isDefault) {
            ++i;
            continue;
        }
        const QString machine = isDefault ? QString() : tokens.value(i + 1);
        // "default" takes no name, while "machine" takes the next token, or an empty one at the
        // end.
        i += isDefault ? 1 : 2;
        NetrcLogin entry;
        while (i < tokens.size() && tokens.at(i) != QLatin1String("machine") &&
               tokens.at(i) != QLatin1String("default")) {
            const QString &field = tokens.at(i);
            if (field == QLatin1String("login"))
                entry.login = tokens.value(i + 1);
            else if (field == QLatin1String("password"))
                entry.password = tokens.value(i + 1);
            // Only login, password and account take a value; any other word steps by one.
            i += field == QLatin1String("login") || field == QLatin1String("password") ||
                         field == QLatin1String("account")
                     ? 2
                     : 1;
        }
        // An entry without a login never matches a given user name.
        if (!login.isEmpty() && entry.login != login)
            continue;
        // Example: "default login a password x machine h login b password y" for host "H" gives b
        // and y, since a machine entry beats any default.
        if (!isDefault && machine.compare(host, Qt::CaseInsensitive) == 0)
            return entry;
        if (isDefault && !fallback)
            fallback = entry;
    }
    return fallback;
}

std::optional<NetrcLogin> netrcLoginOfUser(const QString &host, const QString &login)
{
    QString path = qEnvironmentVariable("NETRC");
    if (path.isEmpty())
        path = QDir::home().filePath(QStringLiteral(".netrc"));
    QFile file(path);
    // A missing or unreadable file gives nothing.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 1 << 20 = 1048576 bytes are read, so a longer file is cut there.
    return netrcLogin(QString::fromUtf8(file.read(1 << 20)), host, login);
}
