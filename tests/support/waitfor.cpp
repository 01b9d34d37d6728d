/*
 * Polls a condition every 10 ms, testing it before the deadline, so even a zero limit gives one
 * check.
 */
#include "waitfor.h"

#include <thread>

bool waitfor(const std::function<bool()> &ready, std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
