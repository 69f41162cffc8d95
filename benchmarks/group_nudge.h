#pragma once

class MedianReporter;

// The summary lines of the group nudge (every element of the fullest page selected, one arrow key
// moves them all and the canvas is drawn) and of a group dragged with Snap to Elements on.
void printGroupNudge(const MedianReporter &reporter);
