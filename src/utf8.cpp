#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace {

// True if the eight bytes at p are all ASCII, and with `nul` none of them
// NUL: the bulk of any page, passed over eight at a time.
bool ascii8(const char *p, bool nul)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t high = 0x8080808080808080u, low = 0x0101010101010101u;
    return (word & high) == 0 && (!nul || ((word - low) & ~word & high) == 0);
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
size_t sequence(std::string_view s, size_t i, size_t *bad, bool nul)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    if (b == 0 && nul) {
        *bad = 1;
        return 0;
    }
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

// Where the first ill-formed sequence (or with `nul` NUL) at or after `from`
// begins; the end of the text if there is none.
size_t firstbad(std::string_view s, size_t from, bool nul)
{
    size_t i = from;
    while (i < s.size()) {
        if (s.size() - i >= 8 && ascii8(s.data() + i, nul)) {
            i += 8;
            continue;
        }
        if (commonthree(s, i)) {
            i += 3;
            continue;
        }
        size_t bad = 0;
        size_t len = sequence(s, i, &bad, nul);
        if (!len)
            return i;
        i += len;
    }
    return s.size();
}

// A UTF-8 validator as a state machine whose whole transition for one byte
// is one shift: each state is a bit offset into a 64-bit row per byte value,
// and the row holds at that offset the offset of the next state. One load
// and one shift a byte, with no branch, for text that is not ASCII (a
// Chinese page is mostly three-byte sequences).
namespace dfa {

constexpr uint64_t ok = 0, bad = 6, tail1 = 12, tail2 = 18, tail3 = 24,
                   e0 = 30, ed = 36, f0 = 42, f4 = 48;  // what the next bytes must be

constexpr uint64_t next(uint64_t state, unsigned b, bool nul)
{
    bool cont = b >= 0x80 && b <= 0xBF;
    switch (state) {
    case ok:
        if (b == 0 && nul) return bad;
        if (b < 0x80) return ok;
        if (b >= 0xC2 && b <= 0xDF) return tail1;
        if (b == 0xE0) return e0;
        if (b == 0xED) return ed;
        if (b >= 0xE1 && b <= 0xEF) return tail2;
        if (b == 0xF0) return f0;
        if (b >= 0xF1 && b <= 0xF3) return tail3;
        if (b == 0xF4) return f4;
        return bad;
    case tail1: return cont ? ok : bad;
    case tail2: return cont ? tail1 : bad;
    case tail3: return cont ? tail2 : bad;
    case e0: return b >= 0xA0 && b <= 0xBF ? tail1 : bad;   // no overlong forms
    case ed: return b >= 0x80 && b <= 0x9F ? tail1 : bad;   // no surrogates
    case f0: return b >= 0x90 && b <= 0xBF ? tail2 : bad;   // no overlong forms
    case f4: return b >= 0x80 && b <= 0x8F ? tail2 : bad;   // nothing past U+10FFFF
    default: return bad;
    }
}

struct table {
    uint64_t row[256] = {};
    constexpr explicit table(bool nul)
    {
        for (unsigned b = 0; b < 256; ++b)
            for (uint64_t state : {ok, bad, tail1, tail2, tail3, e0, ed, f0, f4})
                row[b] |= next(state, b, nul) << state;
    }
};

constexpr table plain(false), nonul(true);

bool valid(std::string_view s, const table &t, bool nul)
{
    const char *p = s.data(), *end = p + s.size();
    uint64_t state = ok;
    while (end - p >= 16) {
        // Runs of ASCII eight bytes at a time; anything else sixteen bytes
        // at a time through the machine, which passes ASCII too.
        if ((state & 63) == ok && ascii8(p, nul)) {
            p += 8;
            continue;
        }
        for (const char *block = p + 16; p != block; ++p)
            state = t.row[static_cast<unsigned char>(*p)] >> (state & 63);
        if ((state & 63) == bad)
            return false;
    }
    for (; p != end; ++p)
        state = t.row[static_cast<unsigned char>(*p)] >> (state & 63);
    return (state & 63) == ok;
}

}  // namespace dfa

}  // namespace

bool wellformed(std::string_view s, bool nul)
{
    return nul ? dfa::valid(s, dfa::nonul, true) : dfa::valid(s, dfa::plain, false);
}

std::string validutf8(std::string_view s, bool nul)
{
    if (wellformed(s, nul))
        return std::string(s);
    // Counted first, so that the text is allocated once at its final size:
    // grown by doubling, 16 MiB of bad bytes would take 64 MiB for 48.
    size_t first = firstbad(s, 0, nul);
    if (first == s.size())
        return std::string(s);
    size_t size = s.size();
    for (size_t i = first; i < s.size(); i = firstbad(s, i, nul)) {
        size_t bad = 0;
        sequence(s, i, &bad, nul);
        size += sizeof replacementchar - 1 - bad;
        i += bad;
    }
    std::string out;
    out.reserve(size);
    size_t copied = 0;
    for (size_t i = first; i < s.size(); i = firstbad(s, copied, nul)) {
        size_t bad = 0;
        sequence(s, i, &bad, nul);
        out.append(s, copied, i - copied);
        out += replacementchar;
        copied = i + bad;
    }
    out.append(s, copied, s.size() - copied);
    return out;
}

std::string utf8of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}
