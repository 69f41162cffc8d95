#pragma once

// Lets a command that runs with no window (--export-site, --render, --move-page, --save-site) print
// only its own lines: without a desktop session (no XDG_RUNTIME_DIR, as under cron or in a
// container) Qt would say so on every start, and the command's output is read by scripts. Call
// before the application is made.
void quietenSessionNotes();
