#pragma once

#include <string>

// Sets up, once at start-up, what launching openers needs process-wide.
void setupopener();

// Asks the platform to open an address in the user's default web browser.
// Returns at once, without waiting for the browser; whether a page opens is
// not examined, and a launch that fails is quietly passed over.
void openbrowser(const std::string &address);
