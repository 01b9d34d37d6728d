// A stand-in for xdg-open: a script in a fresh folder that records each
// address it is given, one a line, and the session it runs in, and prints
// some noise of its own as real openers do. Put dir() first on PATH.
#pragma once

#include <string>
#include <vector>

#include "process.h"

class openerstub {
public:
    openerstub();
    openerstub(const openerstub &) = delete;
    openerstub &operator=(const openerstub &) = delete;

    const std::string &dir() const { return dir_.path(); }
    // The addresses recorded so far, once at least `atleast` are there (or
    // `seconds` have passed).
    std::vector<std::string> opened(size_t atleast = 0, int seconds = 5) const;
    // The session id of each launch, in the same way.
    std::vector<std::string> sessions(size_t atleast = 0, int seconds = 5) const;

private:
    std::vector<std::string> lines(const std::string &file, size_t atleast, int seconds) const;

    tempdir dir_;
};
