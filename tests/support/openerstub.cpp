#include "openerstub.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

openerstub::openerstub()
{
    std::string script = dir() + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$1\" >> '" + dir() + "/opened'\n"
                             // the session, the sixth field of its stat line
                             "read -r stat < /proc/$$/stat && set -- ${stat##*') '} &&\n"
                             "  echo \"$4\" >> '" + dir() + "/sessions'\n"
                             "echo 'opener noise on stdout'\n"
                             "echo 'opener noise on stderr' >&2\n";
    ::chmod(script.c_str(), 0755);
}

std::vector<std::string> openerstub::opened(size_t atleast, int seconds) const
{
    return lines("opened", atleast, seconds);
}

std::vector<std::string> openerstub::sessions(size_t atleast, int seconds) const
{
    return lines("sessions", atleast, seconds);
}

std::vector<std::string> openerstub::lines(const std::string &file, size_t atleast,
                                           int seconds) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        std::vector<std::string> lines;
        std::istringstream in(readfile(dir() + "/" + file));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (lines.size() >= atleast || std::chrono::steady_clock::now() > deadline)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
