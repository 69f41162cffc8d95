#pragma once

class MedianReporter;

// The summary lines of the program's starts with bookmarks files that are huge or deep: each must
// let the program start within 5 s.
void printBookmarkStart(const MedianReporter &reporter);
