#pragma once

#include <string>

// Fetches the site root once and returns its body as UTF-8 text, decoded by
// the character set the response names (or the page itself, failing that).
// Throws if no whole response arrives. The status code is not looked at.
std::string fetchpage();
