#pragma once

class MedianReporter;

// The summary lines of the site check: 1,000 and 10,000 pages of 100 elements, no web.
void printSiteCheck(const MedianReporter &reporter);
