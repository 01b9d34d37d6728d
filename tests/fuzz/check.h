// What the fuzz targets share: a reading of UTF-8 of their own, so that no
// target trusts the watcher's code to judge that code's output, and the way
// a target reports an input that breaks a promise.
#pragma once

#include <string>
#include <string_view>

// The code points of the text; false if it is not well-formed UTF-8.
bool codepoints(std::string_view text, std::u32string &out);

bool isutf8(std::string_view text);

// Ends the run as a finding, saying what was broken and showing the text
// that broke it with its bytes escaped.
[[noreturn]] void broken(const char *what, std::string_view text);

inline void require(bool ok, const char *what, std::string_view text)
{
    if (!ok)
        broken(what, text);
}
