// Runs a built watcher as a child process, the way a user would, with a
// stand-in xdg-open first on PATH.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "openerstub.h"

// Where its standard output goes. A terminal is a pseudo-terminal that all
// three standard streams share; what it shows is read into `out`.
enum class outputto { file, closedpipe, devfull, terminal };

struct outcome {
    int exitstatus = -1;   // the exit status, or -1 if it did not exit by itself
    int signal = 0;        // the signal that ended it, if one did
    std::string out, err;  // its standard output and standard error
};

class watcher {
public:
    explicit watcher(const std::string &program, outputto out = outputto::file)
        : watcher(std::vector<std::string>{program}, out) {}
    // The same for a program run by another, such as {"wine64", "watcher.exe"}.
    explicit watcher(std::vector<std::string> command, outputto out = outputto::file);
    ~watcher();
    watcher(const watcher &) = delete;
    watcher &operator=(const watcher &) = delete;

    pid_t pid() const { return pid_; }
    // Waits for it to end, and for what it started (its openers, wine's own
    // processes) to end too; kills it if it has not ended within the time.
    outcome finish(int seconds = 20);
    // Sends a signal and then waits for it to end.
    outcome stop(int sig);
    // Every address it opened, once it has ended (after finish or stop).
    std::vector<std::string> opened() const { return opener_.opened(); }
    // The addresses opened so far, once at least `atleast` have been recorded
    // (or `seconds` have passed), while it runs.
    std::vector<std::string> openedsofar(size_t atleast, int seconds = 20) const
    {
        return opener_.openedsofar(atleast, seconds);
    }
    // The session ids its openers ran in, in the same way.
    std::vector<std::string> openersessions(size_t atleast, int seconds = 20) const
    {
        return opener_.sessions(atleast, seconds);
    }
    // What it has written to standard output so far.
    std::string outsofar() const { return readfile(opener_.dir() + "/stdout"); }
    // Keys typed on its terminal, as a terminal sends them: Enter is "\r".
    void type(const std::string &keys) const;
    // True while it has not ended.
    bool running() const;
    // Children of the watcher that have ended but were never reaped.
    int zombies() const;

private:
    void readterminal();

    openerstub opener_;  // its folder also holds the watcher's output
    pid_t pid_ = -1;
    int terminal_ = -1;  // the pseudo-terminal's master side, if it has one
    std::atomic<bool> stopreading_{false};
    std::atomic<bool> terminalclosed_{false};  // every program let it go
    std::thread reader_;
    bool done_ = false;
    outcome result_;
};
