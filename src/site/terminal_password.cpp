/*
 * Reads a password from /dev/tty rather than stdin, so redirected input doesn't matter. It turns
 * echo off, writes the prompt, reads byte by byte up to a newline, then restores the saved
 * terminal settings.
 */
#include "site/terminal_password.h"

#include <QByteArray>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

std::optional<QString> passwordFromTerminal(const QString &prompt)
{
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return std::nullopt;
    termios saved{};
    // When tcgetattr fails, the answer is read with echo left as it is.
    const bool canHide = ::tcgetattr(terminal, &saved) == 0;
    if (canHide) {
        termios hidden = saved;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the newline, so later output starts on a line of its own.
        hidden.c_lflag |= ECHONL;
        ::tcsetattr(terminal, TCSAFLUSH, &hidden);
    }
    const QByteArray question = prompt.toLocal8Bit();
    [[maybe_unused]] const ssize_t written =
        ::write(terminal, question.constData(), question.size());
    QByteArray answer;
    bool ended = false;
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(terminal, &c, 1);
        if (got <= 0) {
            ended = true;
            break;
        }
        if (c == '\n')
            break;
        // Bytes past 4096 are read but dropped, so the whole line is still consumed.
        if (answer.size() < 4096)
            answer += c;
    }
    if (canHide)
        ::tcsetattr(terminal, TCSAFLUSH, &saved);
    ::close(terminal);
    // Input that ends after some bytes still gives them; only an empty ended read gives nothing.
    if (ended && answer.isEmpty())
        return std::nullopt;
    if (answer.endsWith('\r'))
        answer.chop(1);
    return QString::fromLocal8Bit(answer);
}
