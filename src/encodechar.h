#pragma once

#include <optional>
#include <string>

// The bytes of one character (a Unicode scalar value) in the named encoding
// (a WHATWG name), as a browser's encoder gives them for the query of a
// link: GBK as gb18030's encoder with its GBK flag (two bytes at most,
// U+20AC as 0x80), gb18030 with its four-byte sequences, Big5 without the
// Hong Kong pairs (leads 81 to A0). Nothing where the encoding has no bytes
// for the character (the URL then holds "&#NNNN;" for it), or where the
// platform has no converter for the encoding.
std::optional<std::string> encodechar(char32_t c, const std::string &encoding);
