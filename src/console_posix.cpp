#include "console.h"

#include <csignal>

void setupconsole()
{
    // Terminals here take UTF-8 as it is; only SIGPIPE needs turning off.
    std::signal(SIGPIPE, SIG_IGN);
}

void holdconsole()
{
    // A terminal outlives the programs that run in it.
}

consolewrite writeconsole(std::FILE *, std::string_view)
{
    return consolewrite::noconsole;
}
