#pragma once

#include <optional>
#include <string>
#include <string_view>

// Decodes bytes in the named encoding (a WHATWG encoding name, as
// encodingforlabel gives) to UTF-8 with the platform's converter. Bytes that
// do not decode become U+FFFD. Returns nothing if the platform has no
// decoder for that encoding.
std::optional<std::string> toutf8(std::string_view bytes, const std::string &encoding);

// The bytes of one character (a Unicode scalar value) in the named encoding
// (a WHATWG name) as the platform's converter gives them (for Big5 on
// glibc, from BIG5 or else BIG5-HKSCS); nothing where it has none, or no
// encoder for the encoding. encodechar (encodechar.h) makes them a
// browser's.
std::optional<std::string> platformencode(char32_t c, const std::string &encoding);
