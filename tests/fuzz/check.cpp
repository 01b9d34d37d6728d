/*
 * Decodes UTF-8 strictly, one character at a time, and prints the text of a broken promise before
 * aborting; isutf8() is the same decoding with its result dropped.
 */
#include "check.h"

#include <cstdio>
#include <cstdlib>

bool codepoints(std::string_view s, std::u32string &out)
{
    static const char32_t least[] = {0, 0x80, 0x800, 0x10000};  // by trail bytes
    // On failure out keeps the characters decoded before the bad one.
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char lead = s[i];
        int trail = lead < 0x80   ? 0
                    : lead < 0xC0 ? -1  // a trail byte where a character should start
                    : lead < 0xE0 ? 1
                    : lead < 0xF0 ? 2
                    : lead < 0xF8 ? 3
                                  : -1;
        if (trail < 0 || s.size() - i <= size_t(trail))
            return false;
        // Keeps the lead's payload bits: for E9, trail is 2, the mask 0x0F and c starts as 9.
        char32_t c = trail ? lead & (0x3F >> trail) : lead;
        for (int k = 1; k <= trail; ++k) {
            unsigned char b = s[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            c = c << 6 | (b & 0x3F);
        }
        // Overlong forms fail here: C0 80 decodes to 0, below least[1]. So do leads F5 to F7,
        // which land above 0x10FFFF.
        if (c < least[trail] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out.push_back(c);
        i += size_t(trail) + 1;
    }
    return true;
}

bool isutf8(std::string_view text)
{
    std::u32string ignored;
    return codepoints(text, ignored);
}

void broken(const char *what, std::string_view text)
{
    std::fprintf(stderr, "\n%s: \"", what);
    for (unsigned char c : text) {
        // Quote and backslash are escaped too, so the printed text reads back to exactly one byte
        // sequence.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "\"\n");
    std::abort();
}
