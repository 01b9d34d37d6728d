/*
 * Builds HTML pages as strings in memory, hands them to readnews, and checks the items that come
 * back or the message of the std::runtime_error it throws. Most pages are put together from item
 * and homepage, and shown turns a result into one "title|date|link" string per item, so a whole
 * page compares as one list. Titles are read straight from the newslist, while a date or link is
 * fetched by index through fieldsof, which can itself fail. The later tests take size, node count,
 * nesting depth and amount of text up to and past their bounds, where a page must be refused as a
 * whole and not cut short.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config.h"
#include "readnews.h"

namespace {

using list = std::vector<std::string>;

// The date is the second span inside the item's outer span; the first holds the source. Arguments
// are pasted in without escaping, which lets a case pass references, control characters or broken
// bytes straight into the page. A double quote in title or href would end the attribute early.
std::string item(const std::string &title, const std::string &date, const std::string &href)
{
    return "<li><a href=\"" + href + "\" title=\"" + title + "\" target=\"_blank\">" + title +
           "</a><span><span>来源</span><span>" + date + "</span></span></li>\n";
}

// A home page in the real one's shape: navigation and other lists around the
// news column, whose items are given.
std::string homepage(const std::string &items)
{
    // The surroundings are decoys. The meta tag claims gbk although the text is UTF-8, the script
    // holds a titled link as plain text, and news-right has a complete item. Each test comparing
    // the full list on this page therefore also checks that none of these are reported.
    return "<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>教育网</title>"
           "<script>var li = '<li><a title=\"高职\">';</script></head><body>"
           "<ul class=\"nav\"><li><a href=\"/\" title=\"首页\">首页</a></li></ul>"
           "<div class=\"main\"><ul id=\"news-left\">\n" + items + "</ul>"
           "<ul id=\"news-right\">" + item("高职右栏", "2026-01-01", "/r.html") + "</ul>"
           "</div><table><tr><td>版权</td></tr></table></body></html>";
}

// Each item as "title|date|link", with "-" for a date or link it has none of.
list shown(const newslist &news)
{
    list out;
    for (size_t i = 0; i < news.items.size(); ++i) {
        newsfields fields = fieldsof(news, i);
        // Absent and empty must stay distinct here: an item with an empty title, no date and an
        // empty href becomes "|-|", while an absent link would end it in "-".
        out.push_back(news.items[i].title + "|" + fields.titletime.value_or("-") + "|" +
                      fields.url.value_or("-"));
    }
    return out;
}

// Zero times gives an empty string. The count is the number of copies, so a pattern with two tags,
// such as "<div><font>" 150 times, opens 300 elements.
std::string repeated(const std::string &s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

TEST(readnews, readsTheNewsColumnInDocumentOrder)
{
    struct {
        const char *name;
        // A std::string and not a C string, because one page holds NUL bytes. Such literals are
        // built with an explicit length: "高\0职" is 3 + 1 + 3 = 7 bytes, and without the 7 it would
        // end at the NUL.
        std::string page;
        list items;  // "title|date|link", "-" for no date or no link
    } cases[] = {
        {"a typical column",
         homepage(item("关于2026年专科招生的通知", "2026-12-01", "/n/1.html") +
                  item("天气预报", "2026-12-02", "/n/2.html")),
         {"关于2026年专科招生的通知|2026-12-01|/n/1.html", "天气预报|2026-12-02|/n/2.html"}},
        {"no news column", "<html><body><ul id=\"news\">" + item("高职", "d", "/x") + "</ul></body></html>",
         {}},
        {"id must match exactly",
         "<ul id=\"News-left\">" + item("a", "d", "/a") + "</ul><ul id=\"news-left \">" +
             item("b", "d", "/b") + "</ul>",
         {}},
        {"any element can be the column, and two columns both count",
         "<div id=\"news-left\">" + item("一", "d1", "/1") + "</div><p>x</p><ol id=\"news-left\">" +
             item("二", "d2", "/2") + "</ol>",
         {"一|d1|/1", "二|d2|/2"}},
        {"a column inside a column gives each item once, in page order",
         "<div id=\"news-left\">" + item("二", "d2", "/2") + "<ul id=\"news-left\">" +
             item("一", "d1", "/1") + "</ul>" + item("三", "d3", "/3") + "</div>",
         {"二|d2|/2", "一|d1|/1", "三|d3|/3"}},
        {"an id in capitals or written with a reference names the column",
         "<ul ID=\"news&#45;left\">" + item("一", "d1", "/1") + "</ul>", {"一|d1|/1"}},
        {"a column under two hundred nested elements",
         "<html><body>" + repeated("<div>", 200) + "<ul id=\"news-left\">" +
             item("一", "d1", "/1") + "</ul>" + repeated("</div>", 200) + "<ol id=\"news-left\">" +
             item("二", "d2", "/2") + "</ol></body></html>",
         {"一|d1|/1", "二|d2|/2"}},
        {"a column under 300 unclosed elements",
         "<html><body>" + repeated("<div><font>", 150) + "<ul id=\"news-left\">" +
             item("一", "d1", "/1") + item("二", "d2", "/2") + "</ul>",
         {"一|d1|/1", "二|d2|/2"}},
        {"an item after a block nested 300 deep in the column",
         homepage(item("一", "d1", "/1") + "<li>" + repeated("<div>", 300) + "x" +
                  repeated("</div>", 300) + "</li>" + item("二", "d2", "/2")),
         {"一|d1|/1", "二|d2|/2"}},
        {"a date nested 300 deep, read whole",
         homepage("<li><a href=\"/1\" title=\"一\">x</a><span><span>s</span><span>" +
                  repeated("<b>", 300) + std::string(300, '9') + repeated("</b>", 300) +
                  "-12</span></span></li>"),
         {"一|" + std::string(300, '9') + "-12|/1"}},
        {"items among a table's rows are moved before it, in page order, as a browser moves them",
         homepage("<table><tr>" + item("一", "d1", "/1") + "<td>x</td></tr>text<tbody>" +
                  item("二", "d2", "/2") + "</tbody></table>" + item("三", "d3", "/3")),
         {"一|d1|/1", "二|d2|/2", "三|d3|/3"}},
        {"an item in a table cell stays in it, out of the column, as in a browser",
         homepage("<table><tr><td>" + item("一", "d1", "/1") + "</td></tr></table>" +
                  item("二", "d2", "/2")),
         {"二|d2|/2"}},
        // Irregular items: each keeps its own date and link, and the items
        // after it theirs.
        {"a link without a title adds nothing",
         homepage("<li><a href=\"/1\"><img src=\"/p.jpg\"></a><span><span>s</span><span>d1</span></span></li>" +
                  item("二", "d2", "/2")),
         {"二|d2|/2"}},
        {"an item without a date has none",
         homepage("<li><a href=\"/1\" title=\"一\">x</a></li>" + item("二", "d2", "/2")),
         {"一|-|/1", "二|d2|/2"}},
        {"a link without an href has none",
         homepage("<li><a title=\"一\">x</a><span><span>s</span><span>d1</span></span></li>" +
                  item("二", "d2", "/2")),
         {"一|d1|-", "二|d2|/2"}},
        {"a date with mark-up in it reads as it shows, one inside an element too",
         homepage("<li><a href=\"/1\" title=\"一\">x</a><span><span>s</span><span>2026-<b>12</b>-04</span></span></li>"
                  "<li><a href=\"/2\" title=\"二\">x</a><span><span>s</span><span><b>d2</b><!-- c --></span></span></li>" +
                  item("三", "d3", "/3")),
         {"一|2026-12-04|/1", "二|d2|/2", "三|d3|/3"}},
        {"two links in one item: each its own link, both the item's date",
         homepage("<li><a href=\"/1\" title=\"一\">x</a> <a href=\"/1b\" title=\"二\">y</a>"
                  "<span><span>s</span><span>d1</span></span></li>" + item("三", "d3", "/3")),
         {"一|d1|/1", "二|d1|/1b", "三|d3|/3"}},
        {"the date stands before the link",
         homepage("<li><span><span>s</span><span>d1</span></span><a href=\"/1\" title=\"一\">x</a></li>"),
         {"一|d1|/1"}},
        {"a date element without text is no date",
         homepage("<li><a href=\"/1\" title=\"一\">x</a><span><span>s</span><span><img></span></span></li>"),
         {"一|-|/1"}},
        {"a date element that is not the second is no date",
         homepage("<li><a href=\"/1\" title=\"一\">x</a><span><span>d1</span></span><b><span>s</span><span>d</span></b></li>"),
         {"一|-|/1"}},
        {"white space is kept",
         homepage(item(" 高职\n招生 ", "\n  2026-12-01  ", " /1 ")),
         {" 高职\n招生 |\n  2026-12-01  | /1 "}},
        {"references are decoded",
         homepage(item("A&amp;B &#x9AD8;职 &quot;x&quot; &lt;", "12&#45;01", "/a?x=1&amp;y=2")),
         {"A&B 高职 \"x\" <|12-01|/a?x=1&y=2"}},
        {"empty and bare attributes are empty texts",
         homepage("<li><a href=\"\" title=\"\">x</a></li><li><a href title>y</a></li>"),
         {"|-|", "|-|"}},
        {"malformed mark-up is read as a browser would",
         "<html><body><ul id=news-left><li><a href=/1 title=高职>x</a><span><span>s</span><span>d1</span></span>"
         "</b><li><a href='/2' title='二'>y</a><span><span>s</span><span>d2</span></span></i></ul>",
         {"高职|d1|/1", "二|d2|/2"}},
        {"the page's own charset is not obeyed",
         "<meta charset=\"big5\"><ul id=\"news-left\">" + item("高职", "d", "/1") + "</ul>",
         {"高职|d|/1"}},
        {"a NUL does not stop the parser",
         std::string("<p>a\0b</p>", 11) + homepage(item(std::string("高\0职", 7), "d", "/1")),
         {"高\xEF\xBF\xBD职|d|/1"}},
        {"raw control characters read as U+FFFD, as the terminal would show them",
         homepage(item("a\x1B[31mb", "d", "/1")), {"a\xEF\xBF\xBD[31mb|d|/1"}},
        {"bytes that are not UTF-8 read as U+FFFD",
         homepage(item("\xFF高职\xE8\xBF", "\x80" "d", "/\xE9")),
         {"\xEF\xBF\xBD高职\xEF\xBF\xBD|\xEF\xBF\xBD" "d|/\xEF\xBF\xBD"}},
        {"a sequence cut off by the end of the page",
         "<t id=\"news-left\"><li><a title=\"t\" href=\"/1\"></a><span><span></span><span>\xE9",
         {"t|\xEF\xBF\xBD|/1"}},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the name tells which one
    // failed. An exception from readnews is not caught here and would end the loop.
    for (const auto &c : cases)
        EXPECT_EQ(shown(readnews(c.page)), c.items) << c.name;
}

// An empty page and pages of nothing but white space must throw, not return an empty list. That
// differs from a page with mark-up but no news column, which is read without failure and has no
// items.
TEST(readnews, failsWhenNoDocumentCanBeBuilt)
{
    for (std::string page : {"", "   ", "\n\r\n"}) {
        try {
            readnews(page);
            // Reached only when readnews returned normally. The same pattern serves the tests
            // below: a missing exception is a failure, and so is one of another type, which this
            // catch lets through to the test framework.
            ADD_FAILURE() << "no failure for \"" << page << "\"";
        } catch (const std::runtime_error &e) {
            // Just the common part of the message is checked, so an empty page and a blank one may
            // be worded differently.
            EXPECT_NE(std::string(e.what()).find("read page"), std::string::npos) << e.what();
        }
    }
}

TEST(readnews, readsALargePageInFull)
{
    // 20,000 items of long titles, 10 MB: every item is read, the last as
    // the first.
    std::string items, title(200, 'x');
    // The number makes each title different, so that comparing items 0 and 19999 shows both the
    // order and that the tail of the page was reached.
    for (int i = 0; i < 20000; ++i)
        items += item(title + std::to_string(i), "2026-12-15", "/n/c" + std::to_string(i));
    std::string page = homepage(items);
    // Guards the test itself: an item is a little over 500 bytes, mostly its title written twice,
    // so 20,000 exceed 10 million bytes. Should item become shorter, this fails before a small
    // page can pass for a large one.
    ASSERT_GT(page.size(), size_t(8) << 20);
    newslist news = readnews(page);
    // ASSERT, because the lines below index up to 19999 and must not run on a shorter list.
    ASSERT_EQ(news.items.size(), 20000u);
    EXPECT_EQ(news.items[0].title, title + "0");
    EXPECT_EQ(news.items[19999].title, title + "19999");
    EXPECT_EQ(fieldsof(news, 19999).url, "/n/c19999");
}

// Here the count of nodes matters more than bytes. An item has 5 elements, 3 attributes and 4
// texts with its newline, so even with attribute values counted apart it makes 15 nodes. 30,000
// items then give 450,000, below the bound of 800,000.
TEST(readnews, readsAPageOfTensOfThousandsOfItemsInFull)
{
    std::string items;
    for (int i = 0; i < 30000; ++i)
        items += item("2026年招生工作通知" + std::to_string(i), "2026-12-15",
                      "/n/c" + std::to_string(i) + ".html");
    newslist news = readnews(homepage(items));
    ASSERT_EQ(news.items.size(), 30000u);
    EXPECT_EQ(news.items.back().title, "2026年招生工作通知29999");
    newsfields last = fieldsof(news, 29999);
    EXPECT_EQ(last.titletime.value_or("-"), "2026-12-15");
    EXPECT_EQ(last.url, "/n/c29999.html");
}

TEST(readnews, stopsAPageThatWouldBuildTooLargeATree)
{
    // Each is a few megabytes, and each kind of node counts: past 800,000
    // nodes, or the parser's memory before that, the page is refused.
    struct {
        // The repeat counts are chosen per kind of node: "<br>x" gives two nodes a time, 1,200,000
        // in all, while a comment or processing instruction gives one, hence 1,100,000 of them. A
        // changed bound needs these counts changed too.
        const char *name;
        std::string page;
    } cases[] = {
        {"elements and bare attributes", repeated("<p x y z w>", 120000)},
        {"attributes with values", repeated("<p x=1 y=1>", 230000)},
        {"elements and text", repeated("<br>x", 600000)},
        {"comments", repeated("<!---->", 1100000)},
        {"processing instructions", repeated("<?x>", 1100000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // A good column stands first, so its item has been parsed before the bound is reached.
            // The page must still be refused: returning that item alone would pass off a part as
            // the whole.
            readnews(homepage(item("高职", "d", "/1")) + c.page);
            ADD_FAILURE() << "read in full";
        } catch (const std::runtime_error &e) {
            const std::string what = e.what();
            // Either message will do, since which bound is met first depends on how much memory
            // the parser spends on each kind of node. Any other runtime_error, such as the one for
            // too much text, fails the test.
            EXPECT_TRUE(what == "read page: the page holds more than 800000 elements, attributes "
                                "and texts" ||
                        what == "read page: the page's tree takes the parser more than 160 MiB")
                << what;
        }
    }
}

TEST(readnews, readsALongDateOnlyForTheItemsAskedFor)
{
    // 1,000 links sharing one item's 1 MiB date: reading the list copies no
    // date; reading each link's date would copy a gigabyte, and is refused
    // once the copies pass the text bound.
    std::string links;
    for (int i = 0; i < 1000; ++i)
        links += "<a href=\"/" + std::to_string(i) + "\" title=\"t\">x</a>";
    const std::string date(1 << 20, '2');
    newslist news =
        readnews(homepage("<li>" + links + "<span><span>s</span><span>" + date + "</span></span></li>"));
    // Getting this far shows that listing the items does not charge the shared date once per link,
    // which would come to 1,000 MiB against a bound of 24.
    ASSERT_EQ(news.items.size(), 1000u);
    EXPECT_EQ(fieldsof(news, 0).titletime, date);
    EXPECT_EQ(fieldsof(news, 999).url, "/999");
    // Items 0 and 999 were read above without failure, so no single date is too long. For this
    // loop to throw, the total must carry over from one fieldsof call to the next; at 1 MiB a copy
    // it passes 24 MiB at about the 25th.
    try {
        for (size_t i = 0; i < news.items.size(); ++i)
            fieldsof(news, i);
        ADD_FAILURE() << "every date copied";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "read page: the news column's texts come to more than 24 MiB");
    }
}

TEST(readnews, readsAPageNestedDeeperThanTheBoundOnlyWithAFailure)
{
    // Depth is counted on the browser's tree: html, body, the divs, then
    // ul, li, span and span, six levels beside the divs. Never a part of
    // the page taken for the whole.
    struct {
        // The number of divs wrapped around the second column, not the depth of the tree: 600 divs
        // put the date's span at level 606.
        int depth;
        bool read;
    } cases[] = {{600, true}, {int(maxdepth) - 6, true}, {int(maxdepth) - 5, false}};
    // The last two cases sit on either side of the bound. With maxdepth - 6 divs the innermost
    // span is exactly maxdepth deep and is read; one more div puts it a level past and the page is
    // refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        // The first column is shallow and comes before the divs. A reader that silently dropped
        // the deep part would return "二" alone, which neither branch below accepts.
        std::string page = "<html><body><ol id=\"news-left\">" + item("二", "d2", "/2") +
                           "</ol>" + repeated("<div>", c.depth) + "<ul id=\"news-left\">" +
                           item("一", "d1", "/1") + "</ul>" + repeated("</div>", c.depth);
        if (c.read) {
            EXPECT_EQ(shown(readnews(page)), (list{"二|d2|/2", "一|d1|/1"}));
        } else {
            try {
                readnews(page);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error &e) {
                // Built from maxdepth, so the expected text follows the constant when the bound is
                // changed.
                EXPECT_EQ(std::string(e.what()), "read page: the page nests elements more than " +
                                                     std::to_string(maxdepth) + " deep");
            }
        }
    }
}

// Depth has to be measured on the repaired tree, not by counting start tags. Three thousand
// "<p><span>" would look 6,000 deep that way, yet each p closes the one before together with its
// span. The unclosed divs are the exception: nothing closes them, so that column really lies some
// 600 levels down.
TEST(readnews, readsSloppyMarkUpThatOnlyLooksDeep)
{
    // A browser closes each item's li at the next one, and a p at the next
    // p or list: hundreds of these read at a depth of a few levels.
    struct {
        const char *name;
        std::string page;
    } cases[] = {
        {"items that leave their li and date span open",
         "<ul id=\"news-left\">" +
             repeated("<li><a href=\"/1\" title=\"高职\">x</a><span><span>[要闻]</span><span>d",
                      300) +
             "</ul>"},
        {"600 unclosed divs above the column",
         repeated("<div>", 600) + "<ul id=\"news-left\">" + repeated(item("高职", "d", "/1"), 300) +
             "</ul>"},
        {"unclosed p and span", repeated("<p><span>x", 3000) + "<ul id=\"news-left\">" +
                                    repeated(item("高职", "d", "/1"), 300) + "</ul>"},
        {"unclosed dd and span", "<dl>" + repeated("<dd><span>x", 3000) + "</dl><ul id=\"news-left\">" +
                                     repeated(item("高职", "d", "/1"), 300) + "</ul>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        newslist news = readnews(c.page);
        ASSERT_EQ(news.items.size(), 300u);
        // The last item is the one to check: if open elements piled up or dates ran together, the
        // end of the column would show it.
        EXPECT_EQ(fieldsof(news, 299).titletime, "d");
    }
}

TEST(readnews, readsATagOfThousandsOfAttributes)
{
    auto tag = [](int n) {
        std::string names;  // each a name of its own: a name written twice is one attribute
        for (int i = 0; i < n; ++i)
            names += "a" + std::to_string(i) + " ";
        // The final value contains "<p" inside quotes. It is text and starts no tag, so code that
        // looks for tags without minding quotes would go wrong here.
        return "<p " + names + "b=\"<p\">";
    };
    // Attributes in a comment or a script are no tag's.
    std::string hidden = "<!-- <p " + repeated("a ", 600) + "> --><script>if (a <b " +
                         repeated("c ", 600) + ") {}</script>";
    // The news column comes before the huge tag and the hidden text, and must come back unharmed:
    // 5,000 attributes on one element are no reason to refuse a page.
    EXPECT_EQ(shown(readnews(homepage(item("一", "d1", "/1")) + tag(5000) + hidden)),
              list{"一|d1|/1"});
}

// The bound applies to the decoded text, not the bytes received. Each 0xFF becomes a U+FFFD of
// three bytes, so the 9 MiB appended here turn into 27 MiB, though the page itself is well under
// 24.
TEST(readnews, refusesAPageThatMakesMoreThan24MiBOfText)
{
    // 16 MiB of bytes that do not decode would make 48 MiB of U+FFFD.
    std::string page = homepage(item("一", "d1", "/1")) + std::string(9 << 20, '\xFF');
    try {
        readnews(page);
        ADD_FAILURE() << "read in full";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "read page: the page makes more than 24 MiB of text");
    }
    // Cuts 2 MiB off the tail, which is all 0xFF, so the column stays whole. The 7 MiB left decode
    // to 21 MiB, under the bound, and the same page is now read.
    page.resize(page.size() - (2 << 20));
    EXPECT_EQ(shown(readnews(page)), list{"一|d1|/1"});
}

TEST(readnews, keepsParserComplaintsOffStandardError)
{
    // libxml2 reports parse errors on standard error unless told otherwise. The page below gives
    // it plenty to report: stray end tags, an unknown element, bad references and an unfinished
    // processing instruction.
    testing::internal::CaptureStderr();
    readnews("<html><body><ul id=news-left><li><a title=\"a\" href=/1></b></zz><<&#1;&bogus;<?x"
             "<li><a title=x&#x1b; href=/2>");
    // Fetching the text also ends the capture and restores standard error for the tests that
    // follow.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
