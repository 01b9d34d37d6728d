/*
 * Converts between UTF-8 and UTF-16 with two Windows calls each way: the first only measures, the
 * second fills a string of that size.
 */
#include "widetext.h"

#include <climits>
#include <stdexcept>

#include <windows.h>

std::wstring towide(std::string_view utf8)
{
    // The Windows call fails on a length of 0.
    if (utf8.empty())
        return L"";
    if (utf8.size() > INT_MAX)
        throw std::length_error("text too long for the system");
    int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::string fromwide(std::wstring_view utf16)
{
    if (utf16.empty())
        return "";
    // One UTF-16 unit becomes at most three UTF-8 bytes (a surrogate pair becomes four for two
    // units), so up to this limit the measured size fits an int.
    if (utf16.size() > INT_MAX / 3)
        throw std::length_error("text too long for the system");
    int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), utf8.data(), size,
                            nullptr, nullptr);
    return utf8;
}
