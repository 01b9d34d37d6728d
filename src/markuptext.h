// The few character tests that reading mark-up and HTTP headers byte by byte
// needs, in ASCII as HTML defines them, whatever the C library's locale says.
#pragma once

#include <cstddef>
#include <string_view>

// HTML's white space: blank, tab, line feed, form feed, carriage return.
inline bool ishtmlspace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

inline bool isasciiletter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char asciilower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// True if s holds `lowername` at `at`, in any case.
inline bool nocaseat(std::string_view s, std::size_t at, std::string_view lowername)
{
    if (at > s.size() || s.size() - at < lowername.size())
        return false;
    for (std::size_t k = 0; k < lowername.size(); ++k)
        if (asciilower(s[at + k]) != lowername[k])
            return false;
    return true;
}
