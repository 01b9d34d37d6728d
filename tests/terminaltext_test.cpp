#include <string>

#include <gtest/gtest.h>

#include "terminaltext.h"

namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(terminaltext, replacesControlCharactersButKeepsText)
{
    struct {
        const char *name;
        std::string text, shown;
    } cases[] = {
        {"Chinese text", "2026年高职招生", "2026年高职招生"},
        {"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"escape sequence", "\x1B[2J\x1B]0;owned\x07", fffd + "[2J" + fffd + "]0;owned" + fffd},
        {"NUL", std::string("a\0b", 3), "a" + fffd + "b"},
        {"DEL", "a\x7F", "a" + fffd},
        {"C1 CSI", "\xC2\x9B" "31m", fffd + "31m"},
        {"C1 NEL and PAD", "\xC2\x85\xC2\x80", fffd + fffd},
        {"no-break space is text", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"replacement character stays", fffd, fffd},
        {"a stray C1 byte, CSI to a Latin-1 terminal", "a\x9B" "31m", "a" + fffd + "31m"},
        {"a sequence cut off at the end", "2026\xE9\xAB", "2026" + fffd},
        {"an encoded C1 behind a broken lead byte", "\xE0\xC2\x9B", fffd + fffd},
    };
    for (const auto &c : cases)
        EXPECT_EQ(terminaltext(c.text), c.shown) << c.name;
}

}  // namespace
