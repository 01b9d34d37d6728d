#include "openerstub.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "waitfor.h"

openerstub::openerstub()
{
    std::string script = dir() + "/xdg-open";
    // The address is written under a lock: the shell writes a long one in
    // several pieces, which another opener's line could land between.
    std::ofstream(script) << "#!/bin/sh\n"
                             "{ flock 9 && printf '%s\\n' \"$1\" >&9; } 9>> '" + dir() + "/opened'\n"
                             // the session, the sixth field of its stat line
                             "read -r stat < /proc/$$/stat && set -- ${stat##*') '} &&\n"
                             "  echo \"$4\" >> '" + dir() + "/sessions'\n"
                             "echo 'opener noise on stdout'\n"
                             "echo 'opener noise on stderr' >&2\n";
    ::chmod(script.c_str(), 0755);
}

std::vector<std::string> openerstub::recorded(const std::string &file) const
{
    std::vector<std::string> lines;
    std::istringstream in(readfile(dir() + "/" + file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> openerstub::opened(int seconds) const
{
    // A started opener runs the script, whose path is in its command line
    // from the moment it is started (posix_spawn returns after the exec);
    // one that has ended has recorded its address.
    std::string script = dir() + "/xdg-open";
    waitgone([&](const processinfo &p) { return p.command.find(script) != std::string::npos; },
             std::chrono::seconds(seconds));
    return recorded("opened");
}

std::vector<std::string> openerstub::openedsofar(size_t atleast, int seconds) const
{
    return sofar("opened", atleast, seconds);
}

std::vector<std::string> openerstub::sessions(size_t atleast, int seconds) const
{
    return sofar("sessions", atleast, seconds);
}

std::vector<std::string> openerstub::sofar(const std::string &file, size_t atleast,
                                           int seconds) const
{
    std::vector<std::string> lines;
    waitfor([&] { return (lines = recorded(file)).size() >= atleast; },
            std::chrono::seconds(seconds));
    return lines;
}
