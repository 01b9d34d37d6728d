#include "cputime.h"

#include <windows.h>

double cpuseconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;  // no such clock: the memory bound still holds
    auto ticks = [](const FILETIME &t) {
        return (unsigned long long)t.dwHighDateTime << 32 | t.dwLowDateTime;
    };
    return double(ticks(kernel) + ticks(user)) / 1e7;  // 100 ns ticks
}
