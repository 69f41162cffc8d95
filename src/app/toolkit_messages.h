#pragma once

// The command-line modes (--check-site, --export-site, --render, --move-page, --save-site) print
// only their own lines, which scripts read: Qt's own warnings (no XDG_RUNTIME_DIR without a desktop
// session, a runtime folder of the wrong permissions, a platform plugin's remarks) are dropped from
// both streams. Only a fatal message, which ends the program, is still printed. Call before the
// application is made.
void silenceToolkitMessages();
