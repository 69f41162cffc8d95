#pragma once

#include <QHash>
#include <QMutex>
#include <QSize>
#include <QString>

// The local picture files of a site, each read and decoded once however many pages name it, from
// any number of threads. Read as the picture fetcher reads them, so that a picture counts as
// missing exactly when a page would not show it: for the site check, and for the export, which
// copies only the pictures a page would show.
class PictureFiles
{
public:
    struct State
    {
        // Why the picture cannot be shown ("no such file", "not a picture..."); empty when it can.
        QString failure;
        QSize size;
    };

    // The picture file at the absolute path.
    State check(const QString &path);

private:
    QMutex m_mutex;
    QHash<QString, State> m_states;
};
