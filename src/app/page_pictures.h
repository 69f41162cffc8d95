#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Form1;

// A picture the page shows, and the reference the page names it by.
struct ShownPicture
{
    QString reference;
    QImage image;
};

// The background picture and every shown picture element that has arrived, each reference once.
QList<ShownPicture> shownPictures(const Form1 &window);

// Where a page saved at pageFile finds the picture of a relative reference, as its loader will
// look for it; nothing for a reference that is not relative or leads out of the page's folder.
std::optional<QString> pictureFileBeside(const QString &pageFile, const QString &reference);

// Saves the pictures of relative references beside a page saved from the web, at their relative
// paths, so that the saved page shows them as the web page did. A file already there is kept, not
// replaced. Returns the references that could not be saved.
QStringList savePicturesBeside(const QString &pageFile, const QList<ShownPicture> &pictures);
