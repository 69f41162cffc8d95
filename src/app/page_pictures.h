#pragma once

#include "site/site_write.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PageWindow;

// A picture the page shows, and the reference the page names it by.
struct ShownPicture
{
    QString reference;
    QImage image;
};

// The background picture and every shown picture element that has arrived, each reference once.
QList<ShownPicture> shownPictures(const PageWindow &window);

// Where a page saved at pageFile finds the picture of a relative reference, as its loader will
// look for it; nothing for a reference that is not relative or leads out of the page's folder.
std::optional<QString> pictureFileBeside(const QString &pageFile, const QString &reference);

// The pictures of relative references that a page saved from the web takes along, at their
// relative paths beside it, so that the saved page shows them as the web page did.
struct PicturesBeside
{
    // A new file each; a file already there is kept, not replaced.
    QList<FileChange> files;
    // The references whose pictures cannot be saved: not encoded, or where no folder can be.
    QStringList notSaved;
};
PicturesBeside picturesToSaveBeside(const QString &pageFile, const QList<ShownPicture> &pictures);

// Writes a page file and the pictures it takes along, all of them or none, even across a crash.
// Gives why nothing was written.
std::optional<QString> savePageWithPictures(const QString &pageFile, const QByteArray &bytes,
                                            const QList<FileChange> &pictures);
