// Opening a page on Linux, the BSDs and macOS: the desktop's opener program,
// started with the address as its one argument and no shell between.
#include "openbrowser.h"

#include <csignal>

#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>

#include "handles.h"

extern char **environ;

namespace {

#ifdef __APPLE__
const char opener[] = "open";
#else
const char opener[] = "xdg-open";
#endif

}  // namespace

void setupopener()
{
    // Openers are never waited for; with SIGCHLD ignored the system reaps them
    // as they end, so none is left behind as a zombie.
    if (std::signal(SIGCHLD, SIG_IGN) == SIG_ERR)
        throw std::runtime_error("cannot set up the reaping of browser openers");
}

void openbrowser(const std::string &address)
{
    posix_spawn_file_actions_t files;
    if (posix_spawn_file_actions_init(&files) != 0)
        return;
    std::unique_ptr<posix_spawn_file_actions_t, freewith<posix_spawn_file_actions_destroy>>
        filesowner(&files);
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return;
    std::unique_ptr<posix_spawnattr_t, freewith<posix_spawnattr_destroy>> attrowner(&attr);

    // The opener's chatter stays off the watcher's output, and it starts
    // with the signal handling a program expects. It starts a session of its
    // own, away from the watcher's terminal: the browser it may leave
    // running is the user's, and Ctrl-C or closing the terminal, meant for
    // the watcher, must not reach it.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#else
    flags |= POSIX_SPAWN_SETPGROUP;  // a process group of its own, at least
    if (posix_spawnattr_setpgroup(&attr, 0) != 0)
        return;
#endif
    // A launch that cannot be set up is passed over, as one that fails.
    if (posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawnattr_setsigdefault(&attr, &defaults) != 0 ||
        posix_spawnattr_setsigmask(&attr, &none) != 0 || posix_spawnattr_setflags(&attr, flags) != 0)
        return;

    char *argv[] = {const_cast<char *>(opener), const_cast<char *>(address.c_str()), nullptr};
    pid_t pid;
    posix_spawnp(&pid, opener, &files, &attr, argv, environ);
}
