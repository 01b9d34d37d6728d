#pragma once

#include <string>
#include <string_view>

// The text with each ill-formed UTF-8 sequence (each maximal subpart, as the
// Unicode Standard counts them) replaced by U+FFFD. Well-formed text comes
// back unchanged. With `nul`, each NUL is replaced too.
std::string validutf8(std::string_view bytes, bool nul = false);

// True if the bytes are well-formed UTF-8 throughout, and with `nul` hold no
// NUL.
bool wellformed(std::string_view bytes, bool nul = false);

inline constexpr char replacementchar[] = "\xEF\xBF\xBD";  // U+FFFD

// The character (a Unicode scalar value) as UTF-8.
std::string utf8of(char32_t c);
