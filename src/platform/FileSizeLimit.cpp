/*
 * Sets SIGXFSZ to ignored only while it still has its default action.
 */
#include "FileSizeLimit.h"

#include "SignalAction.h"

#include <csignal>

void FileSizeLimit::failWrites()
{
    if (!SignalAction::atDefault(SIGXFSZ))
        return;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGXFSZ, &ignored, nullptr);
}
