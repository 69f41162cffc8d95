#pragma once

class PageWindow;

// Lets Tab walk the page's elements in reading order, by top, then left, as the page's exported
// web page does: called once a page is shown and when browser mode begins.
void orderElementFocus(const PageWindow &window);
