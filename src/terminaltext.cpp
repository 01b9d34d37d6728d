/*
 * Reduces text to one line of displayable UTF-8 and writes text to the two standard streams. Both
 * writers try writeconsole first and turn to stdio when it answers noconsole. writefailure cleans
 * its message itself, while writeout sends its text as given, leaving that to the caller.
 */
#include "terminaltext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "console.h"
#include "utf8.h"

std::string terminaltext(std::string_view raw)
{
    // Must come first: the tests below take 0xC2 and 0xE2 as lead bytes with their continuation
    // bytes behind them.
    std::string text = validutf8(raw);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        unsigned char next = i + 1 < text.size() ? text[i + 1] : 0;
        unsigned char third = i + 2 < text.size() ? text[i + 2] : 0;
        bool c1 = c == 0xC2 && next >= 0x80 && next <= 0x9F;
        // The bidi embeddings, overrides and isolates (U+202A to U+202E,
        // U+2066 to U+2069), which make a terminal that orders text by the
        // bidi algorithm show the rest of the line in another order.
        bool bidi = c == 0xE2 && ((next == 0x80 && third >= 0xAA && third <= 0xAE) ||
                                  (next == 0x81 && third >= 0xA6 && third <= 0xA9));
        if (c == '\r' && next == '\n') {
            out += ' ';  // CR LF is one line break
            ++i;
        } else if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            out += ' ';
        } else if (c1 && next == 0x85) {
            out += ' ';  // NEL
            ++i;
        } else if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {
            out += ' ';  // LINE SEPARATOR, PARAGRAPH SEPARATOR
            i += 2;
        } else if (bidi) {
            out += replacementchar;
            i += 2;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F || c1) {
            out += replacementchar;
            // A C1 control has two bytes, so c1 adds 1 to skip the second: C2 9B gives one U+FFFD.
            i += c1;
        } else {
            out += char(c);
        }
    }
    return out;
}

void writeout(std::string_view text)
{
    consolewrite console = writeconsole(stdout, text);
    if (console == consolewrite::written)
        return;
    if (console == consolewrite::failed)
        throw std::runtime_error("write to standard output: the console took no text");

    // Cleared so that a failure that sets no errno is not reported with an older error's text.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        // Saved before clearerr and the string building, which may change errno.
        int err = errno;
        std::clearerr(stdout);
        throw std::runtime_error(std::string("write to standard output: ") +
                                 (err ? std::strerror(err) : "failed"));
    }
}

void writefailure(std::string_view program, std::string_view message)
{
    // The newline is added after the cleaning, which would turn it into a blank.
    std::string line = std::string(program) + ": " + terminaltext(message) + "\n";
    if (writeconsole(stderr, line) == consolewrite::noconsole)
        std::fputs(line.c_str(), stderr);
}
