#pragma once

#include <string>

// Sets up, once at start-up, what launching openers needs process-wide.
void setupopener();

// Asks the platform to open an address in the user's default web browser.
// Returns at once, without waiting for the browser; whether a page opens is
// not examined, and a launch that fails is quietly passed over: the item is
// announced all the same. On Linux one argument of a program started holds
// at most 128 KiB (MAX_ARG_STRLEN, its NUL included), so the opener of a
// longer address never starts (posix_spawnp fails with E2BIG).
void openbrowser(const std::string &address);
