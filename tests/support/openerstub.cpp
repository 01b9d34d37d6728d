#include "openerstub.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

openerstub::openerstub()
{
    char tmpl[] = "/tmp/newswatch-test-XXXXXX";
    if (!::mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    std::string script = dir_ + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$1\" >> '" + dir_ + "/opened'\n"
                             "echo 'opener noise on stdout'\n"
                             "echo 'opener noise on stderr' >&2\n";
    ::chmod(script.c_str(), 0755);
}

openerstub::~openerstub()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> openerstub::opened(size_t atleast) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        std::vector<std::string> lines;
        std::istringstream in(readfile(dir_ + "/opened"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (lines.size() >= atleast || std::chrono::steady_clock::now() > deadline)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
