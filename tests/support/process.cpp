/*
 * Starts child processes, makes scratch folders and reads the process table from /proc. runtoend
 * waits for its child at once, while background leaves its child running until the destructor.
 * waitgone polls through waitfor and takes a new snapshot with processes at each check.
 */
#include "process.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "waitfor.h"

extern char **environ;

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // Reads to the end of the stream, not by file size, which /proc reports as zero. A file that
    // cannot be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

tempdir::tempdir()
{
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char tmpl[] = "/tmp/newswatch-test-XXXXXX";
    if (!::mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

tempdir::~tempdir()
{
    // With an error code remove_all reports failure without throwing filesystem errors out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<char *> cstrings(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    // The pointers lead into the caller's strings, which must stay alive and unchanged while the
    // array is in use.
    for (auto &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool runtoend(std::vector<std::string> args)
{
    std::vector<char *> argv = cstrings(args);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    // pid is set only if the spawn succeeded, so rc is tested first. A child ended by a signal
    // counts as failed.
    return rc == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

background::background(std::vector<std::string> args)
{
    std::vector<char *> argv = cstrings(args);
    int rc = posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
}

background::~background()
{
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::vector<processinfo> processes()
{
    std::vector<processinfo> all;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        throw std::runtime_error("cannot read /proc");
    while (dirent *d = ::readdir(proc)) {
        std::string dir = std::string("/proc/") + d->d_name;
        std::string stat = readfile(dir + "/stat");
        // The program's name stands in parentheses and may hold blanks or a ')' itself, so the
        // last one is sought. In "12 (a) b) S 1" the fields start at S, two characters after it.
        size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;  // not a process, or one that has gone meanwhile
        processinfo p;
        p.pid = std::atoi(d->d_name);
        std::istringstream rest(stat.substr(close + 2));
        long group, session, terminal, foreground;
        unsigned long flags = 0;
        // The four fields after the parent are read only to reach the flags.
        rest >> p.state >> p.parent >> group >> session >> terminal >> foreground >> flags;
        p.kernel = flags & 0x00200000;  // PF_KTHREAD
        p.command = readfile(dir + "/cmdline");
        std::replace(p.command.begin(), p.command.end(), '\0', ' ');
        p.environment = readfile(dir + "/environ");
        std::replace(p.environment.begin(), p.environment.end(), '\0', '\n');
        all.push_back(p);
    }
    ::closedir(proc);
    return all;
}

bool waitgone(const std::function<bool(const processinfo &)> &match,
              std::chrono::milliseconds limit)
{
    return waitfor(
        [&] {
            std::vector<processinfo> all = processes();
            // A zombie stays listed until its parent reaps it, so counting it could hold the wait
            // to its limit.
            return std::none_of(all.begin(), all.end(), [&](const processinfo &p) {
                return p.starting() || (p.state != 'Z' && match(p));
            });
        },
        limit);
}
