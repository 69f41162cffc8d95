#pragma once

class PageWindow;
class QListWidget;

// Makes the window's canvas and its element slots a view of the window's page document. Whenever
// the page is replaced or its own fields change, the canvas shows the document's colour,
// background reference and background picture; whenever a slot changes, its element shows the
// slot's block, picture and visibility, and the picture-source list's row for a picture slot, where
// the row exists, its source. The document is where they are changed; the widgets only show them.
void followDocument(PageWindow &window, QListWidget &pictureSources);
