#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-8 and the UTF-16 that Windows' wide functions
// take. Ill-formed input comes out as U+FFFD.
std::wstring towide(std::string_view utf8);
std::string fromwide(std::wstring_view utf16);
