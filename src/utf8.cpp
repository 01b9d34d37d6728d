#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace {

// True if the eight bytes at p are all ASCII: the bulk of any page, passed
// over eight at a time.
bool ascii8(const char *p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

// True if s[i] starts a well-formed three-byte sequence whose lead byte
// allows any continuation bytes: E1 to EC, which hold the CJK ideographs.
bool commonthree(std::string_view s, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    return s.size() - i >= 3 && byte(i) >= 0xE1 && byte(i) <= 0xEC && (byte(i + 1) & 0xC0) == 0x80 &&
           (byte(i + 2) & 0xC0) == 0x80;
}

// Length of the well-formed sequence at s[i], or 0 if there is none; in that
// case *bad is the length of the maximal subpart to replace (at least 1).
size_t sequence(std::string_view s, size_t i, size_t *bad)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    if (b < 0x80)
        return 1;

    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        *bad = 1;
        return 0;
    }

    for (size_t k = 1; k < len; ++k) {
        if (i + k >= s.size() || byte(i + k) < (k == 1 ? lo : 0x80) ||
            byte(i + k) > (k == 1 ? hi : 0xBF)) {
            *bad = k;
            return 0;
        }
    }
    return len;
}

// Where the first ill-formed sequence at or after `from` begins; the end of
// the text if there is none.
size_t firstbad(std::string_view s, size_t from)
{
    size_t i = from;
    while (i < s.size()) {
        if (s.size() - i >= 8 && ascii8(s.data() + i)) {
            i += 8;
            continue;
        }
        if (commonthree(s, i)) {
            i += 3;
            continue;
        }
        size_t bad = 0;
        size_t len = sequence(s, i, &bad);
        if (!len)
            return i;
        i += len;
    }
    return s.size();
}

}  // namespace

bool wellformed(std::string_view s)
{
    return firstbad(s, 0) == s.size();
}

std::string validutf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t copied = 0;
    for (size_t i = firstbad(s, 0); i < s.size(); i = firstbad(s, copied)) {
        size_t bad = 0;
        sequence(s, i, &bad);
        out.append(s, copied, i - copied);
        out += replacementchar;
        copied = i + bad;
    }
    out.append(s, copied, s.size() - copied);
    return out;
}
