#pragma once

#include <QList>
#include <QString>

class PageWindow;

// A picture the page asks for: its reference and its target, a picture slot in decimal or the
// background (PictureQueue's targets).
struct PictureRequest
{
    QString reference;
    QString target;

    bool operator==(const PictureRequest &) const = default;
};

// The background and the shown pictures whose relative references have given them no picture:
// what a page that moves to a folder (a new page saved for the first time) asks for again from
// there.
QList<PictureRequest> relativePicturesNotShown(const PageWindow &window);
