#pragma once

class MedianReporter;

// The summary lines of publishing: a first publish of 1,000 pages of 100 elements to Apache with
// mod_dav on 127.0.0.1, the export included, beside rclone copying the same exported folder to the
// same server; and a publish of that site with one page changed.
void printSitePublish(const MedianReporter &reporter);
