/*
 * Starts a program with a changed environment and redirected streams, then gathers its output and
 * how it ended. The constructor sets up the streams for the chosen mode and spawns the child; for
 * a terminal, a thread copies what is shown into the same stdout file that the file mode writes.
 * finish reaps the child, waits for its descendants and fills the result once; stop and the
 * destructor go through it. The done flag keeps the process id from being used after reaping, when
 * it may belong to another process.
 */
#include "watcher.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "waitfor.h"

extern char **environ;

watcher::watcher(std::vector<std::string> command, outputto out)
{
    // The child's environment: the stand-in opener first on PATH, and no
    // proxy between it and the loopback server.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        std::string var = *e;
        std::string name = var.substr(0, var.find('='));
        std::string lower = name;
        for (char &c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // PATH is left out because a new one is added below. Proxy variables are matched in either
        // letter case, so HTTPS_PROXY and no_proxy both go.
        if (name == "PATH" || lower.find("proxy") != std::string::npos)
            continue;
        env.push_back(var);
    }
    const char *path = std::getenv("PATH");
    env.push_back("PATH=" + opener_.dir() + ":" + (path ? path : "/usr/bin:/bin"));
    std::vector<char *> envp = cstrings(env);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // The second entry also holds the terminal's slave side; -1 marks an end that needs no closing
    // later.
    int pipefd[2] = {-1, -1};
    if (out == outputto::file) {
        posix_spawn_file_actions_addopen(&files, 1, (opener_.dir() + "/stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (out == outputto::devfull) {
        // Every write to /dev/full fails as if the disk were full.
        posix_spawn_file_actions_addopen(&files, 1, "/dev/full", O_WRONLY, 0);
    } else if (out == outputto::terminal) {
        if (::openpty(&terminal_, &pipefd[1], nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        // Enter reaches the program as the carriage return that a terminal
        // sends, not turned into a line feed: wine's console takes only the
        // former for Enter.
        termios mode{};
        if (::tcgetattr(pipefd[1], &mode) == 0) {
            mode.c_iflag &= ~tcflag_t(ICRNL);
            ::tcsetattr(pipefd[1], TCSANOW, &mode);
        }
        // The actions run in order, so this replaces the /dev/null opened as standard input above.
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_adddup2(&files, pipefd[1], fd);
        posix_spawn_file_actions_addclose(&files, pipefd[1]);
        posix_spawn_file_actions_addclose(&files, terminal_);
    } else {
        if (::pipe(pipefd) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&files, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&files, pipefd[0]);
        posix_spawn_file_actions_addclose(&files, pipefd[1]);
    }
    // On a terminal, standard error shares the screen, so no stderr file is made and the result's
    // err stays empty.
    if (out != outputto::terminal)
        posix_spawn_file_actions_addopen(&files, 2, (opener_.dir() + "/stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> argv = cstrings(command);
    int rc = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (pipefd[0] >= 0) {
        // Nobody reads the watcher's output: its first write meets a closed pipe.
        ::close(pipefd[0]);
    }
    // The parent must give up its copy of the slave side, or the reader would never see the
    // terminal let go.
    if (pipefd[1] >= 0)
        ::close(pipefd[1]);
    if (rc != 0)
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(rc));
    if (terminal_ >= 0)
        reader_ = std::thread([this] { readterminal(); });
}

watcher::~watcher()
{
    if (!done_)
        stop(SIGKILL);
    if (reader_.joinable()) {
        stopreading_ = true;
        reader_.join();
    }
    // Closed only once the reader, which polls it, has been joined.
    if (terminal_ >= 0)
        ::close(terminal_);
}

void watcher::readterminal()
{
    std::ofstream shown(opener_.dir() + "/stdout", std::ios::binary);
    char buf[4096];
    while (!stopreading_) {
        // The timeout lets the thread notice a request to stop while the terminal is silent.
        pollfd p{terminal_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        ssize_t n = ::read(terminal_, buf, sizeof buf);
        if (n <= 0) {
            terminalclosed_ = true;  // every program that had the terminal has let it go
            return;
        }
        shown.write(buf, n);
        // Flushed at once, so that outsofar can read the text from the file while the program
        // runs.
        shown.flush();
    }
}

outcome watcher::finish(int seconds)
{
    if (done_)
        return result_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // A result of 0 means that the child still runs. After the time limit it is killed and reaped
    // with a blocking wait, so the outcome shows the signal SIGKILL.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done_ = true;
    // What it started may outlive it: openers still recording, and under
    // wine its console and helpers, which hold the terminal on and start the
    // openers in sessions of their own. They all carry its environment, with
    // the stand-in opener's folder first on PATH.
    std::string path = "\nPATH=" + opener_.dir() + ":";
    // The added newline lets PATH match as the first variable too, while a name that only ends in
    // PATH does not match. The folder is fresh for each watcher, so processes of other watchers
    // are not waited for.
    waitgone([&](const processinfo &p) {
        return ("\n" + p.environment).find(path) != std::string::npos;
    });
    if (reader_.joinable()) {
        // The reader is given time to take in the last output before it is told to stop; otherwise
        // the end of it could be missing from the file read below.
        waitfor([this] { return terminalclosed_.load(); });
        stopreading_ = true;
        reader_.join();
    }
    // An exit with status 3 gives 3 and signal 0; an end by SIGTERM gives -1 and 15.
    result_.exitstatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result_.out = readfile(opener_.dir() + "/stdout");
    result_.err = readfile(opener_.dir() + "/stderr");
    return result_;
}

void watcher::type(const std::string &keys) const
{
    // A partly written string counts as a failure, as does a watcher started without a terminal.
    if (terminal_ < 0 || ::write(terminal_, keys.data(), keys.size()) != ssize_t(keys.size()))
        throw std::runtime_error("cannot type on the watcher's terminal");
}

bool watcher::running() const
{
    if (done_)
        return false;
    std::string stat = readfile("/proc/" + std::to_string(pid_) + "/stat");
    size_t close = stat.rfind(')');
    // In "42 (w) Z 1" the state is two characters after the parenthesis. A zombie counts as ended
    // although it is not yet reaped, and so does a process whose stat file cannot be read.
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

outcome watcher::stop(int sig)
{
    if (!done_)
        ::kill(pid_, sig);
    return finish();
}

int watcher::zombies() const
{
    std::vector<processinfo> all = processes();
    // Useful only while the watcher itself runs: once it has ended, its children pass to another
    // parent and are no longer counted.
    return int(std::count_if(all.begin(), all.end(), [this](const processinfo &p) {
        return p.parent == pid_ && p.state == 'Z';
    }));
}
