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
    // Every address recorded, once no opener started so far is still running
    // (or `seconds` have passed). Call it when whatever starts openers has
    // started all it will: then an opener too many shows.
    std::vector<std::string> opened(int seconds = 20) const;
    // The addresses recorded so far, once at least `atleast` are there (or
    // `seconds` have passed), while openers may still be on their way.
    std::vector<std::string> openedsofar(size_t atleast, int seconds = 20) const;
    // The session id of each launch so far, in the same way.
    std::vector<std::string> sessions(size_t atleast, int seconds = 20) const;

private:
    std::vector<std::string> recorded(const std::string &file) const;
    std::vector<std::string> sofar(const std::string &file, size_t atleast, int seconds) const;

    tempdir dir_;
};
