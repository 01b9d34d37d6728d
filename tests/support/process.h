// Helpers for the tests' own child processes and scratch folders.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// A fresh folder under /tmp, removed with everything in it when this goes.
class tempdir {
public:
    tempdir();
    ~tempdir();
    tempdir(const tempdir &) = delete;
    tempdir &operator=(const tempdir &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// The strings as a null-terminated array, as exec and posix_spawn take them.
std::vector<char *> cstrings(std::vector<std::string> &strings);

// Runs a program found on PATH to its end, its output discarded; true if it
// exited with status 0.
bool runtoend(std::vector<std::string> args);

// A program found on PATH, running until this goes; then it is killed and
// reaped.
class background {
public:
    explicit background(std::vector<std::string> args);
    ~background();
    background(const background &) = delete;
    background &operator=(const background &) = delete;

private:
    pid_t pid_ = -1;
};

std::string readfile(const std::string &path);

// A process of the system, as /proc shows it.
struct processinfo {
    pid_t pid = 0, parent = 0;
    char state = 0;           // 'Z' for one that has ended and waits to be reaped
    std::string command;      // its arguments, separated by blanks
    std::string environment;  // what it was started with, a line per variable
    bool kernel = false;      // a kernel thread, which has neither
    // A program that has just been started shows neither its command line
    // nor its environment for a moment: the process that started it goes on
    // before the kernel has filled them in. Such a process may be anything,
    // an opener among others.
    bool starting() const { return state != 'Z' && !kernel && command.empty(); }
};

// Every process there is now (the environment only of those that may be
// read).
std::vector<processinfo> processes();

// Waits until no running process is one that `match` picks, nor one just
// started that cannot be told yet, or until `limit` has passed; returns
// whether they were all gone.
bool waitgone(const std::function<bool(const processinfo &)> &match,
              std::chrono::milliseconds limit = std::chrono::seconds(20));

