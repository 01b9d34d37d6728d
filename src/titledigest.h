#pragma once

#include <array>
#include <string_view>

// A SHA-256 digest: two different titles give the same one only by a
// collision no one has ever found.
using titledigest = std::array<unsigned char, 32>;

// The SHA-256 digest of the text, from the platform's own cryptography
// (OpenSSL's libcrypto, or Windows' CNG). Throws if it cannot be computed.
titledigest digestof(std::string_view text);
