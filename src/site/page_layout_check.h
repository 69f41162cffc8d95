#pragma once

#include "page/page.h"
#include "site/site_problem.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <functional>

class CaptionMeasure;

// An element shown on a page, with the box it takes on the canvas, in the order the canvas stacks
// them: pictures, then labels, then buttons, each kind in slot order, the last on top.
struct ShownElement
{
    ProblemPlace place;
    QRect box;
    QString link;
};

// The size of the picture a picture element shows, for a picture without a size of its own; an
// empty size when it is not known.
using PictureSizeOf = std::function<QSize(const PictureBlock &picture)>;

QList<ShownElement> shownElements(const Page &page, const PictureSizeOf &pictureSize);

// The problems of how a page is laid out, which need nothing but the page and the fonts: captions
// that do not fit their boxes (clipped), elements left of or above the canvas (off-page) and
// linked elements that another element covers wholly (covered). `file` names the page in them.
QList<SiteProblem> layoutProblems(const QString &file, const Page &page,
                                  const QList<ShownElement> &elements, CaptionMeasure &measure);
