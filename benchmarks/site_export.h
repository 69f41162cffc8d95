#pragma once

class MedianReporter;

// The summary lines of the site export: a site of 1,000 pages of 100 elements exported as web
// pages, into a new folder and again into the folder of that export, and the same files copied
// with cp -r, the floor any export stands on.
void printSiteExport(const MedianReporter &reporter);
