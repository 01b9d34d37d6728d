/*
 * Runs a table of UTF-8 inputs through terminaltext and compares each result with the exact bytes
 * expected. Line breaks become blanks, while other control characters, bidi controls and malformed
 * bytes become U+FFFD.
 */
#include <string>

#include <gtest/gtest.h>

#include "terminaltext.h"

namespace {

const std::string fffd = "\xEF\xBF\xBD";

// In the last row, E0 has no valid continuation and gives one U+FFFD; C2 9B then still decodes as
// the control U+009B and gives the second.
TEST(terminaltext, replacesControlCharactersButKeepsText)
{
    struct {
        const char *name;
        // Literals are split after a hex escape because a following b, c, d, e or digit would be
        // read as part of it. The NUL row needs an explicit length, or the string would end at
        // "a".
        std::string text, shown;
    } cases[] = {
        {"Chinese text", "2026年高职招生", "2026年高职招生"},
        {"tab stays, each line break is one blank", "a\tb\nc\rd\r\ne\vf\fg", "a\tb c d e f g"},
        {"two line breaks are two blanks", "\n\n2099", "  2099"},
        {"LF CR is two line breaks", "a\n\rb", "a  b"},
        {"NEL, LINE and PARAGRAPH SEPARATOR", "a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d",
         "a b c d"},
        {"other general punctuation stays", "a\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5",
         "a\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5"},
        {"bidi embeddings, overrides and isolates", "a\xE2\x80\xAA" "b\xE2\x80\xAE" "c\xE2\x81\xA6"
         "d\xE2\x81\xA9" "e",
         "a" + fffd + "b" + fffd + "c" + fffd + "d" + fffd + "e"},
        {"bidi marks stay", "a\xE2\x80\x8F" "b", "a\xE2\x80\x8F" "b"},
        {"escape sequence", "\x1B[2J\x1B]0;owned\x07", fffd + "[2J" + fffd + "]0;owned" + fffd},
        {"NUL", std::string("a\0b", 3), "a" + fffd + "b"},
        {"DEL", "a\x7F", "a" + fffd},
        {"C1 CSI", "\xC2\x9B" "31m", fffd + "31m"},
        {"C1 PAD and CSI", "\xC2\x80\xC2\x9B", fffd + fffd},
        {"no-break space is text", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"replacement character stays", fffd, fffd},
        {"a stray C1 byte, CSI to a Latin-1 terminal", "a\x9B" "31m", "a" + fffd + "31m"},
        {"a sequence cut off at the end", "2026\xE9\xAB", "2026" + fffd},
        {"an encoded C1 behind a broken lead byte", "\xE0\xC2\x9B", fffd + fffd},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(terminaltext(c.text), c.shown) << c.name;
}

}  // namespace
