#pragma once

#include <optional>
#include <string>
#include <string_view>

// Decodes bytes in the named encoding (a WHATWG encoding name, as
// encodingforlabel gives) to UTF-8 with the platform's converter. Bytes that
// do not decode become U+FFFD. Returns nothing if the platform has no
// decoder for that encoding.
std::optional<std::string> toutf8(std::string_view bytes, const std::string &encoding);
