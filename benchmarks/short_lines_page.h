#pragma once

class MedianReporter;

// The summary lines of pages of millions of short lines, 63 MiB each: the program opening one, and
// checking a site that holds one, each within 2 s and less than 4 times the file in memory; and the
// same for a page of 60 MB whose one label holds 12 million words.
void printShortLinesPage(const MedianReporter &reporter);
