#include <random>
#include <string>

#include <gtest/gtest.h>

#include "utf8.h"

namespace {

TEST(utf8, tellsWellFormedTextFromEverySequenceThatIsNot)
{
    struct {
        std::string text;
        bool wellformed, withoutnul;
    } cases[] = {
        {"", true, true},
        {"plain ASCII, longer than one word of eight", true, true},
        {std::string("a\0b", 3), true, false},
        {"高职\xC2\xA0\xF0\x9F\x98\x80", true, true},  // three, two and four bytes
        {"\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", true, true},  // around the surrogates, U+10FFFF
        {"\xC0\xAF", false, false},               // overlong
        {"\xE0\x80\xAF", false, false},           // overlong
        {"\xF0\x80\x80\xAF", false, false},       // overlong
        {"\xED\xA0\x80", false, false},           // a surrogate
        {"\xF4\x90\x80\x80", false, false},       // past U+10FFFF
        {"\xF5\x80\x80\x80", false, false},
        {"\x80", false, false},                   // a lone continuation byte
        {"abcdefgh\xE9\xAB", false, false},       // cut off at the end
        {"\xE9\xAB" "abcdefghijklmnop", false, false},  // cut off before ASCII
        {"\xFF", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(wellformed(c.text), c.wellformed);
        EXPECT_EQ(wellformed(c.text, true), c.withoutnul);
    }
}

TEST(utf8, agreesWithTheRepairOnRandomText)
{
    // Bytes drawn mostly from the lead and continuation ranges, where the
    // mistakes would be; the repair changes exactly the texts that are not
    // well-formed.
    std::mt19937 random(12345);
    const unsigned char pool[] = {0x00, 'a', 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                  0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    for (int n = 0; n < 200000; ++n) {
        std::string text(random() % 12, '\0');
        for (char &c : text)
            c = char(pool[random() % sizeof pool]);
        ASSERT_EQ(wellformed(text), validutf8(text) == text) << testing::PrintToString(text);
        ASSERT_EQ(wellformed(text, true), validutf8(text, true) == text) << testing::PrintToString(text);
    }
}

}  // namespace
