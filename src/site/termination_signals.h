#pragma once

#include <functional>

// Ends the program normally when it is asked to stop by a signal (SIGINT from Ctrl+C in its
// terminal, SIGTERM, SIGHUP), so that its temporary files are removed, without asking anything:
// unsaved changes stay in the recovery copy.
void quitOnTerminationSignals();

// Calls `stop` from the event loop when the program is asked to stop by one of those signals,
// instead: for work that must end in order, such as a publish that writes its manifest.
void callOnTerminationSignals(const std::function<void()> &stop);
