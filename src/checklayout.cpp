// The configure step's check of a watcher's layout: compiles each XPath
// expression given as SETTING EXPRESSION pairs, and fails with one line,
// naming the first setting whose expression does not compile.
#include <cstdio>
#include <exception>

#include "xpath.h"

int main(int argc, char **argv)
{
    try {
        for (int i = 1; i + 1 < argc; i += 2)
            compilexpath(argv[i], argv[i + 1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
