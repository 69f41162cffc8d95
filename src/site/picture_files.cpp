/*
 * Caches, per absolute path, whether a local picture can be shown and its size, reading and
 * decoding outside the lock so threads can work on different files at once.
 */
#include "site/picture_files.h"

#include "browser/fetch.h"
#include "browser/inet.h"
#include "document/picture_decoding.h"

#include <QUrl>

PictureFiles::State PictureFiles::check(const QString &path)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (const auto found = m_states.constFind(path); found != m_states.cend())
            return *found;
    }
    State state;
    const TransferResult file = readLocalFile(QUrl::fromLocalFile(path), Inet::PictureSizeLimit);
    if (!file.ok()) {
        state.failure = file.reason;
    } else {
        const DecodedPicture decoded = decodePicture(file.bytes);
        state.failure = decoded.failure;
        state.size = decoded.image.size();
    }
    // If another thread decoded the same path meanwhile, this insert replaces its entry with an
    // equal result.
    const QMutexLocker lock(&m_mutex);
    m_states.insert(path, state);
    return state;
}
