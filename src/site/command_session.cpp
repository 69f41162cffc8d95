/*
 * Installs a Qt message handler that drops QStandardPaths' two runtime-directory warnings and
 * passes every other message to the handler it replaced.
 */
#include "site/command_session.h"

#include <QtGlobal>

namespace {

QtMessageHandler standardMessageHandler = nullptr;

void dropSessionNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
        message.startsWith(QLatin1String("QStandardPaths: wrong permissions on runtime")))
        return;
    standardMessageHandler(type, context, message);
}

} // namespace

void quietenSessionNotes()
{
    // The guard keeps a second call from wrapping the filter in itself.
    if (!standardMessageHandler)
        standardMessageHandler = qInstallMessageHandler(dropSessionNotes);
}
