#pragma once

class MedianReporter;

// The summary line of the group nudge: every element of the fullest page selected, one arrow key
// moves them all and the canvas is drawn.
void printGroupNudge(const MedianReporter &reporter);
