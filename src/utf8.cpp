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

namespace {

// Walks the text by the validator's machine, calling keep(from, to) for each
// run of well-formed text and bad() for each maximal subpart of an
// ill-formed sequence, in order: the bytes from the start of a sequence up
// to the byte the machine refuses (that byte itself where it starts the
// sequence), or to the end of the text.
template <typename Keep, typename Bad>
void walk(std::string_view s, const dfa::table &t, Keep keep, Bad bad)
{
    size_t kept = 0, start = 0, i = 0;
    uint64_t state = dfa::ok;
    while (i < s.size()) {
        if (state == dfa::ok)
            start = i;
        uint64_t next = (t.row[static_cast<unsigned char>(s[i])] >> state) & 63;
        if (next != dfa::bad) {
            state = next;
            ++i;
            continue;
        }
        keep(kept, start);
        bad();
        // A refused lead byte is the subpart; a refused later byte starts
        // anew.
        i = kept = i == start ? i + 1 : i;
        state = dfa::ok;
    }
    if (state != dfa::ok) {
        keep(kept, start);
        bad();
        kept = s.size();
    }
    keep(kept, s.size());
}

}  // namespace

std::string validutf8(std::string_view s, bool nul)
{
    if (wellformed(s, nul))
        return std::string(s);
    const dfa::table &t = nul ? dfa::nonul : dfa::plain;
    // Counted first, so that the text is allocated once at its final size:
    // grown by doubling, 16 MiB of bad bytes would take 64 MiB for 48.
    size_t size = 0;
    walk(s, t, [&](size_t from, size_t to) { size += to - from; },
         [&] { size += sizeof replacementchar - 1; });
    std::string out;
    out.reserve(size);
    walk(s, t, [&](size_t from, size_t to) { out.append(s, from, to - from); },
         [&] { out += replacementchar; });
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
