#pragma once

class MedianReporter;

// The summary line of the revisit runs: how long a page visited before takes to be shown when its
// server answers only after 300 ms.
void printRevisit(const MedianReporter &reporter);
