#pragma once

// A write past the file size limit (ulimit -f) raises SIGXFSZ, which ends the program unless it is
// ignored. Ignored, the write fails with EFBIG instead and the program says so, keeping the page.
void letWritesFailAtFileSizeLimit();
