/*
 * Feeds page bytes and Content-Type values to the decoding functions and compares the UTF-8 text
 * or encoding name that comes back. The tests go from the parts to the whole: the header's
 * parameter, the encoding behind a label, the charset named in the mark-up, then the decoding that
 * has to choose between them. The order of precedence these rows fix is byte-order mark, usable
 * header charset, meta, then UTF-8. Many bodies are written in UTF-8 and converted with encode(),
 * so that one text serves as input and expectation; malformed sequences are spelled out in bytes.
 */
#include <string>

#include <gtest/gtest.h>

#include "decodepage.h"
#include "encode.h"
#include "encodinglabel.h"

namespace {

// U+FFFD in UTF-8. It is a std::string so that the expectations below can join it to literals with
// +.
const std::string fffd = "\xEF\xBF\xBD";

// The value comes back as it was spelled, without its quotes or the blanks around it: GBK stays
// GBK and 'utf-8' becomes utf-8. A missing parameter and one without a value both give the empty
// string. Turning the label into an encoding is left to encodingforlabel.
TEST(charsetparam, readsTheParameterWhateverItsSpelling)
{
    struct {
        const char *contenttype, *charset;
    } cases[] = {
        {"text/html; charset=GBK", "GBK"},
        {"text/html;charset=\"gb2312\"", "gb2312"},
        {" text/html ; Charset = 'utf-8' ", "utf-8"},
        {"text/html; q=1; CHARSET=big5", "big5"},
        {"text/html", ""},
        {"text/html; charset", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(charsetparam(c.contenttype), c.charset) << c.contenttype;
}

// Case and surrounding blanks do not matter, but a blank inside does: " GB_2312-80\t" is GBK,
// while "gb 2312" is no label and gives the empty string. The names returned have a fixed
// spelling, such as Big5 and gb18030, which the comparison checks to the letter.
TEST(encodingforlabel, readsLabelsAsABrowserDoes)
{
    struct {
        const char *label, *encoding;
    } cases[] = {
        {"gb2312", "GBK"},    {"GBK", "GBK"},         {"x-gbk", "GBK"},
        {"chinese", "GBK"},   {" GB_2312-80\t", "GBK"}, {"GB18030", "gb18030"},
        {"big5", "Big5"},     {"Big5-HKSCS", "Big5"}, {"utf8", "UTF-8"},
        {"UTF-8", "UTF-8"},   {"iso-8859-1", "windows-1252"},
        {"us-ascii", "windows-1252"},                 {"shift_jis", "Shift_JIS"},
        {"utf-16", "UTF-16LE"}, {"gb 2312", ""},      {"", ""},
        {"x-user-defined", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(encodingforlabel(c.label), c.encoding) << c.label;
}

// The result is an encoding's name, not the label in the page, and is empty if no meta is usable.
// An unknown label does not end the search: no-such-set is passed over and the gbk after it
// counts. A meta that names UTF-16 gives UTF-8, since a page whose meta can be read as ASCII bytes
// is not in UTF-16. A tag without its closing > names nothing.
TEST(metacharset, findsTheCharsetThatAPageNames)
{
    struct {
        const char *head, *encoding;
    } cases[] = {
        {"<html><head><meta charset=\"gbk\">", "GBK"},
        {"<META CHARSET=GB2312>", "GBK"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "GBK"},
        {"<meta content='text/html;charset=big5' http-equiv=content-type>", "Big5"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=\">", ""},
        // content without the http-equiv pragma does not count
        {"<meta name=\"x\" content=\"text/html; charset=big5\">", ""},
        {"<!-- <meta charset=\"big5\"> --><meta charset=\"utf-8\">", "UTF-8"},
        {"<title x='<meta charset=big5>'>t</title><meta charset=gbk>", "GBK"},
        {"<meta charset=\"utf-16le\">", "UTF-8"},
        {"<meta charset=\"no-such-set\"><meta charset=\"gbk\">", "GBK"},
        // as Chromium reads it: what a script or a title holds is no meta
        {"<script>var s = '<meta charset=utf-8>';</script><meta charset=gbk>", "GBK"},
        {"<title><meta charset=big5></title><meta charset=gbk>", "GBK"},
        {"<style>p{}</style><p><meta charset=big5>", "Big5"},
        {"<meta charset=\"gbk", ""},
        {"<p>no meta at all</p>", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(metacharset(c.head), c.encoding) << c.head;
}

TEST(metacharset, findsACharsetNamedLateInTheHead)
{
    // Past the first 1024 bytes the prescan ends, and the browser's parser
    // still changes the encoding at a meta it meets in the head.
    const std::string keywords = "<meta name=\"keywords\" content=\"" + std::string(1100, 'k') + "\">";
    // The long run of dashes does not close the comment; only the --> at its end does, so the
    // search has to find the right end before it meets the meta.
    const std::string comment = "<!--" + std::string(1100, '-') + " -->";
    const std::string filler = std::string(1100, 'x');
    // This tag is 23 bytes long. Behind "<head>" and 1000 blanks it begins at offset 1006 and ends
    // past 1024, so in that row neither side of the boundary holds it whole.
    const std::string gbk = "<meta charset=\"gb2312\">";
    // Past the boundary a meta counts only while the head is still open. A body tag, a div or
    // </head> closes it, even within the first 1024 bytes, whereas a <body> inside a title is
    // plain text and closes nothing.
    struct {
        const char *name;
        std::string page, encoding;
    } cases[] = {
        {"behind a long keywords meta", "<html><head>" + keywords + gbk, "GBK"},
        {"behind a comment", "<head>" + comment + "<title>t</title>" + gbk, "GBK"},
        {"behind a script that writes another meta",
         "<head><script>" + filler + "document.write('<meta charset=big5>');</script>" + gbk, "GBK"},
        {"behind a long title that holds a tag",
         "<head><title><body>" + filler + "</title><link rel=icon href=/i.ico>"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">", "Big5"},
        {"past a meta that names nothing", "<head>" + keywords + "<meta charset=none>" + gbk, "GBK"},
        {"across the 1024th byte", "<head>" + std::string(1000, ' ') + gbk, "GBK"},
        {"after the body started", "<head>" + keywords + "</head><body>" + gbk, ""},
        {"after a div in the head", "<head><div>" + keywords + gbk, ""},
        {"after </head> alone", "<head>" + keywords + "</head>" + gbk, ""},
        {"in a noscript", "<head>" + keywords + "<noscript>" + gbk + "</noscript>", ""},
        {"a body before the 1024th byte, the meta after it", "<body>" + filler + gbk, ""},
        {"a meta cut off", "<head>" + keywords + "<meta charset=\"gbk", ""},
        {"a comment that never ends", "<head>" + keywords + "<!--" + gbk, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(metacharset(c.page), c.encoding) << c.name;
}

TEST(decodebody, tellsTheEncodingItDecodedIn)
{
    const std::string keywords = "<meta name=\"keywords\" content=\"" + std::string(1100, 'k') + "\">";
    // The meta stands behind more than 1100 bytes. The first row sends this text in GBK and
    // expects the same text back, with the meta still saying gb2312; the row with the utf-8 header
    // sends its UTF-8 bytes unchanged, which would come out garbled if the meta won.
    const std::string late = "<html><head>" + keywords + "<meta charset=gb2312></head><body>高职招生";
    struct {
        const char *name;
        std::string body, contenttype, text, encoding;
    } cases[] = {
        {"a late meta", encode(late, "GBK"), "text/html", late, "GBK"},
        {"a header", encode("高職", "BIG5"), "text/html; charset=big5", "高職", "Big5"},
        {"a header beats a late meta", late, "text/html; charset=utf-8", late, "UTF-8"},
        {"a byte-order mark", "\xEF\xBB\xBF<p>高职", "text/html; charset=gbk", "<p>高职", "UTF-8"},
        {"nothing", "<p>高职", "", "<p>高职", "UTF-8"},
    };
    // Text and encoding are checked apart, because plain ASCII would read alike in several
    // encodings and a wrong name could go unnoticed.
    for (const auto &c : cases) {
        decodedpage page = decodebody(c.body, c.contenttype);
        EXPECT_EQ(page.text, c.text) << c.name;
        EXPECT_EQ(page.encoding, c.encoding) << c.name;
    }
}

// A header charset that is unknown counts as none, so x-nonsense leaves the choice to the meta. A
// byte-order mark wins over both and is itself dropped from the text. In the last row byte 80
// tells windows-1252, where it is the euro, from true ISO-8859-1, where it is a control character.
TEST(decodepage, decodesBodiesByTheCharsetTheyAreSentIn)
{
    const std::string news = "<li title=\"关于2026年高职对口招生的通知\">旅游</li>";
    const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
    struct {
        const char *name;
        std::string body, contenttype, text;
    } cases[] = {
        {"gb2312 header", encode(news, "GBK"), "text/html; charset=gb2312", news},
        {"GBK header", encode(news, "GBK"), "text/html; charset=GBK", news},
        {"GB18030 header", encode(news + "€𠀀", "GB18030"), "text/html; charset=GB18030",
         news + "€𠀀"},
        {"Big5 header", encode("高職旅遊", "BIG5"), "text/html; charset=big5", "高職旅遊"},
        {"utf-8 header", news, "text/html; charset=utf-8", news},
        {"header beats meta", meta + news, "text/html; charset=utf-8", meta + news},
        {"meta, no header charset", encode(meta + news, "GBK"), "text/html", meta + news},
        {"meta, unknown header charset", encode(meta + news, "GBK"), "text/html; charset=x-nonsense",
         meta + news},
        {"no charset anywhere", news, "", news},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + news, "text/html", news},
        {"UTF-16LE byte-order mark", "\xFF\xFE" + encode(news, "UTF-16LE"), "", news},
        {"UTF-8 byte-order mark beats a gb2312 header", "\xEF\xBB\xBF<p>高职", "text/html; charset=gb2312",
         "<p>高职"},
        {"UTF-16BE byte-order mark beats a utf-8 header", "\xFE\xFF" + encode(news, "UTF-16BE"),
         "text/html; charset=utf-8", news},
        {"UTF-16LE byte-order mark beats a Big5 header and the meta",
         "\xFF\xFE" + encode(meta + news, "UTF-16LE"), "text/html; charset=big5", meta + news},
        {"iso-8859-1 is windows-1252", "caf\xE9 \x80", "text/html; charset=iso-8859-1", "café €"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodepage(c.body, c.contenttype), c.text) << c.name;
}

// When a pair has no character, an ASCII second byte is read again as text, and any other second
// byte is consumed with the lead. So 81 41 gives U+FFFD and A, but 81 A1 gives one U+FFFD and the
// next pair stays in step. The gbk label also takes the four-byte sequences of GB18030: 95 32 82
// 36 is U+20000.
TEST(decodepage, readsBig5AndGbkAsABrowserDoes)
{
    // Literals are split after some escapes, as in "\x80" "5", because a hex escape takes in every
    // hex digit that follows it.
    struct {
        const char *name;
        std::string body, charset, text;
    } cases[] = {
        {"Big5 ／", "\xA1\xFE", "big5", "／"},
        {"Big5 ￣", "\xA1\xC3", "big5", "￣"},
        {"Big5 ‧", "\xA1\x45", "big5", "‧"},
        {"Big5 ～", "\xA1\xE3", "big5", "～"},
        {"Big5 title with a slash", encode("旅游／觀光", "BIG5"), "big5", "旅游／觀光"},
        {"Big5 Hong Kong characters", "\x88\x40\x88\x62\x87\x40", "big5", "㇀Ê̄䏰"},
        {"Big5 lead byte before ASCII: the ASCII is text", "\x81\x41" "BC\xA4\xA4", "big5", fffd + "ABC中"},
        {"Big5 pair with no character stays in step", "\x81\xA1\xA4\xA4", "big5", fffd + "中"},
        {"Big5 lead before a byte no pair ends in", "\xA4\x80\xA4\xA4\xA4\xFF", "big5", fffd + "中" + fffd},
        {"Big5 bytes that lead nothing", "\x80" "a\xFF" "b", "big5", fffd + "a" + fffd + "b"},
        {"Big5 lead at the end", "\xA4\xA4\xA4", "big5", "中" + fffd},
        {"GBK 0x80 is the euro", "\x80" "5", "gbk", "€5"},
        {"GB18030 0x80 is the euro", "\xB8\xDF\x80", "gb18030", "高€"},
        {"GBK lead before a byte no pair ends in: one U+FFFD", "\x81\xFF\xB8\xDF", "gbk", fffd + "高"},
        {"GBK lead before ASCII: the ASCII is text", "\x81\x7F" "a", "gbk", fffd + "\x7F" "a"},
        {"four bytes that decode to nothing: one U+FFFD", "\x84\x31\xA5\x30" "a\xFE\x39\xFE\x39", "gbk",
         fffd + "a" + fffd},
        {"a four-byte start broken off: its digit is text", "\x81\x31" "a", "gbk", fffd + "1a"},
        {"four bytes of a character", "\x81\x30\x81\x30\x95\x32\x82\x36", "gbk", "\xC2\x80𠀀"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodepage(c.body, "text/html; charset=" + c.charset), c.text) << c.name;
}

// In UTF-8, one U+FFFD stands for the longest start of a valid sequence, and otherwise for a
// single byte. E9 AB before "(" could still have become a character, so it gives one; ED A0 80
// gives three, since A0 cannot follow ED, and neither A0 nor 80 can start a character.
TEST(decodepage, putsTheReplacementCharacterForWhatDoesNotDecode)
{
    // The UTF-16 row passes its length of 5, since the string would otherwise end at the zero
    // byte: two bytes of mark, two of "a", and a lone "b" that is half a unit and becomes U+FFFD.
    struct {
        const char *name;
        std::string body, contenttype, text;
    } cases[] = {
        {"GBK byte that starts nothing", "a\xFF" "b", "text/html; charset=gbk", "a" + fffd + "b"},
        {"GBK pair cut off at the end", "ab\x81", "text/html; charset=gbk", "ab" + fffd},
        {"stray UTF-8 continuation", "a\x80" "b", "text/html; charset=utf-8", "a" + fffd + "b"},
        {"UTF-8 sequence cut short", "a\xE9\xAB(", "", "a" + fffd + "("},
        {"UTF-8 surrogate", "\xED\xA0\x80", "", fffd + fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "", fffd + fffd + fffd + fffd},
        {"overlong slash", "\xC0\xAF", "", fffd + fffd},
        {"cut off at the end", "\xE9\xAB", "", fffd},
        {"a bad byte after eight plain ones", "abcdefgh\x80ijklmnop", "", "abcdefgh" + fffd + "ijklmnop"},
        {"a bad byte among eight", "abcdefg\xFFhijklmn", "", "abcdefg" + fffd + "hijklmn"},
        {"a CJK character, then one cut short", "\xE9\xAB\x98\xE9\xAB", "", "\xE9\xAB\x98" + fffd},
        {"a CJK lead before plain letters", "\xE9" "AB\xE9\xAB\x98", "", fffd + "AB\xE9\xAB\x98"},
        {"UTF-16 odd byte at the end", std::string("\xFF\xFE" "a\0b", 5), "", "a" + fffd},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodepage(c.body, c.contenttype), c.text) << c.name;
}

}  // namespace
