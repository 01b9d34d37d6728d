// Waiting for something to happen, up to a deadline, where a fixed sleep
// would be too short on a busy machine and too long on an idle one.
#pragma once

#include <chrono>
#include <functional>

// Checks `ready` every few milliseconds until it holds or `limit` has
// passed; returns whether it held.
bool waitfor(const std::function<bool()> &ready,
             std::chrono::milliseconds limit = std::chrono::seconds(20));
