#pragma once

// Without a session (no XDG_RUNTIME_DIR, as under cron, in a container or over ssh) Qt says so on
// every start. The modes with no window need no runtime folder, and scripts read what they print:
// this leaves that one message out and lets every other through. Call before the application is
// made.
void dropMissingRuntimeFolderWarning();
