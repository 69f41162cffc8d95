/*
 * Makes SIGXFSZ ignored, so too-large writes fail with an error instead.
 */
#include "app/file_size_limit.h"

#include <csignal>

void letWritesFailAtFileSizeLimit()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}
