#include "cputime.h"

#include <time.h>

double cpuseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;  // no such clock: the memory bound still holds
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
