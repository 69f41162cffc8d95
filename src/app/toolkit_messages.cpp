/*
 * Replaces Qt's message handler with one that prints only fatal messages.
 */
#include "app/toolkit_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace {

void dropAllButFatal(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Fatal messages go to standard error with a fixed prefix.
    if (type == QtFatalMsg)
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(message));
}

} // namespace

void silenceToolkitMessages()
{
    qInstallMessageHandler(dropAllButFatal);
}
