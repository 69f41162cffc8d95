#pragma once

#include <QString>

class MedianReporter;

// Writes the large page that the benchmark opens: one label whose caption fills the file.
bool writeLargePage(const QString &path);

// The summary lines of the runs against hostile input: the memory the window holds while twelve
// pictures arrive without end, and how long and how much memory the program takes to open a page
// file of 60 MB.
void printHostileInput(const MedianReporter &reporter);
