/*
 * Downloads a page through Inet into a file, starts picture fetches whose bytes stay in memory,
 * and tells whether a file exists. A page download returns the transfer's result without its
 * bytes. Its status becomes Failed, with a reason for the user, when no directory was given or the
 * file cannot be written.
 */
#include "browser/module1.h"

#include "browser/address.h"
#include "browser/inet.h"
#include "page/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Replaces the whole content of the file in the directory with the bytes, or leaves it untouched
// on failure.
TransferResult writeWhole(const QString &directory, const QString &fileName,
                          const TransferResult &transfer)
{
    TransferResult result = transfer;
    // The bytes go to the file, so the returned result does not carry them.
    result.bytes.clear();
    // An empty directory means no private download directory could be made, and nothing is
    // written.
    if (directory.isEmpty()) {
        // Qt's temporary path is empty when TMPDIR names no directory; the variable tells more.
        const QString parent =
            QDir::tempPath().isEmpty() ? qEnvironmentVariable("TMPDIR") : QDir::tempPath();
        result.status = TransferResult::Status::Failed;
        result.reason = QObject::tr("no private directory for downloads could be made in %1")
                            .arg(QDir::toNativeSeparators(parent));
        return result;
    }
    const QString path = directory + QLatin1Char('/') + fileName;
    // writeWholeFile gives a failure text, or nothing on success.
    if (const std::optional<QString> failure = writeWholeFile(path, transfer.bytes)) {
        result.status = TransferResult::Status::Failed;
        result.reason =
            QObject::tr("cannot write %1 (%2)").arg(QDir::toNativeSeparators(path), *failure);
    }
    return result;
}

} // namespace

TransferResult DownloadPage(Inet &transfer, QString &address, const QString &directory,
                            const QString &fileName)
{
    // The address is completed in place before the fetch, so the caller holds the completed form
    // even when the fetch fails.
    address = completePageAddress(address);
    const TransferResult fetched = transfer.OpenURL(address, Inet::PageSizeLimit);
    // A failed or refused fetch is returned as it stands, and the file is left untouched.
    if (!fetched.ok())
        return fetched;
    return writeWhole(directory, fileName, fetched);
}

Fetch *DownloadPicture(BoundedNetwork &network, const QString &reference,
                       std::chrono::milliseconds idleTimeout, QObject *parent)
{
    // The caller owns the fetch through its parent and reads the result once it finishes.
    return new Fetch(network, reference, {Inet::PictureSizeLimit, idleTimeout, PictureDeadline},
                     parent);
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) ||
        name.contains(QLatin1Char('['))) {
        // Without QDir::Hidden the listing leaves hidden files out, as the isHidden test below
        // does for a plain name.
        return !QDir(info.path()).entryList({name}, QDir::Files | QDir::NoDotAndDotDot).isEmpty();
    }
    // A directory or a hidden file of that name does not count.
    return info.isFile() && !info.isHidden();
}
