/*
 * Installs a handler that drops one Qt start-up message and passes every other message to the
 * handler it replaced.
 */
#include "app/runtime_folder_warning.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler standardMessageHandler = nullptr;

void dropSessionNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The message is matched by its opening words only.
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    standardMessageHandler(type, context, message);
}

} // namespace

void dropMissingRuntimeFolderWarning()
{
    if (!standardMessageHandler)
        standardMessageHandler = qInstallMessageHandler(dropSessionNoise);
}
