// Test pages in other encodings, made with iconv, so that no test trusts the
// watcher's own decoding to make its input.
#pragma once

#include <string>

// The UTF-8 text encoded in `to` (an iconv name); throws if it cannot be.
std::string encode(const std::string &utf8, const char *to);
