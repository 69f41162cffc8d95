#pragma once

#include <QImage>

class Canvas;

// The page as the canvas shows it, at its zoom, as a picture of its full size: from the canvas's
// top-left corner to the farthest edge of any element shown or of the background picture, however
// little of it the window shows. A page with nothing on it gives the canvas as the window shows it.
// The editor's marks (the selection frame, the find marks) are not part of the page and are left
// out.
QImage pagePicture(Canvas &canvas);
