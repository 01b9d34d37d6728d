// The built watcher reading pages of hard shapes, against a loopback server:
// mark-up nested deeper than the parser's own default, dates shared by many
// links, columns in many places, tags with absurdly many attributes, text
// that only looks like such a tag, nesting deeper than any page needs.
#include <string>

#include <gtest/gtest.h>

#include "httpserver.h"
#include "newspages.h"
#include "watcher.h"

namespace {

const std::string root = "http://127.0.0.1:" + std::to_string(PORT);
// The normal end of a run here: the server has one page to give, and after announcing its items
// the watcher stops with this error. A page that was refused ends with another line instead.
const std::string emptypage = "newswatch: read page: the page is empty\n";

std::string repeated(const std::string &s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

std::string columnof(const std::string &items)
{
    // Adds no html or body around the list, so a case can open hundreds of elements before it,
    // nest it in another column, or repeat it empty.
    return "<ul id=\"news-left\">\n" + items + "</ul>";
}

TEST(reading, readsEveryItemOfPagesOfHardShapes)
{
    // The first six cases hold these two items, or the first one written out by hand, and expect
    // the same text, so they differ in nothing but the mark-up around or inside them.
    std::string one = item("高职一", "2026-12-01", "/1"), two = item("专科二", "2026-12-02", "/2");
    // An announcement is the date, two spaces, the title and an empty line, in page order. The
    // date split by 300 nested b must come out joined: "2026-" and "12-01" give 2026-12-01.
    std::string both = "2026-12-01  高职一\n\n2026-12-02  专科二\n\n";
    struct {
        const char *name;
        std::string page, out;
    } cases[] = {
        {"the column under 300 unclosed div",
         "<html><body>" + repeated("<div>", 300) + columnof(one + two), both},
        {"the column under 300 unclosed font",
         "<html><body>" + repeated("<font size=2>", 300) + columnof(one + two), both},
        {"a block nested 300 deep in the column, then more items",
         "<html><body>" + columnof(one + "<li>" + repeated("<div>", 300) + "x" +
                                   repeated("</div>", 300) + "</li>" + two), both},
        {"an item nested 300 deep in the column",
         "<html><body>" + columnof(repeated("<div>", 300) + "<ul id=\"news-left\">" + one +
                                   "</ul>" + repeated("</div>", 300) + two), both},
        {"a date in mark-up nested 300 deep",
         "<html><body>" + columnof("<li><a href=\"/1\" title=\"高职一\">x</a><span><span>s</span>"
                                   "<span>2026-" + repeated("<b>", 300) + "12-01" +
                                   repeated("</b>", 300) + "</span></span></li>" + two), both},
        {"the items inside a table in the column, as a browser moves them out before it",
         "<html><body>" + columnof("<table>" + one + "<tr><td>x</td></tr>" + two + "</table>"),
         both},
        {"one date shared by three links",
         column("<li><a href=\"/1\" title=\"高职一\">x</a><a href=\"/2\" title=\"高职二\">y</a>"
                "<a href=\"/3\" title=\"高职三\">z</a><span><span>s</span><span>2026-12-03</span>"
                "</span></li>"),
         "2026-12-03  高职一\n\n2026-12-03  高职二\n\n2026-12-03  高职三\n\n"},
        {"items in many columns, read in page order",
         "<html><body>" + columnof(item("高职一", "d1", "/1")) + "<p>x</p>" +
             repeated(columnof(""), 50) + "<div id=\"news-left\">" + item("高职二", "d2", "/2") +
             columnof(item("高职三", "d3", "/3")) + item("高职四", "d4", "/4") + "</div>",
         "d1  高职一\n\nd2  高职二\n\nd3  高职三\n\nd4  高职四\n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(c.page)});
        watcher w(WATCHER);
        outcome r = w.finish();
        // Compares the whole output, so an item read twice fails as well as one lost, as could
        // happen where one column lies inside another.
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, emptypage);
    }
}

TEST(reading, refusesPagesThatWouldTakeTheParserMinutes)
{
    // Each attribute checked against all before it would take half an hour
    // for the largest; each stray end tag looked for through thousands of
    // open elements, minutes. Refused, nothing is announced.
    auto bare = [](int n) {
        // Gives <p a0 a1 a2> for 3. The names differ, so no attribute repeats an earlier one, and
        // checking each against those before it takes about n * n / 2 comparisons: some
        // 11,000,000,000 for 150,000 attributes.
        std::string tag = "<p";
        for (int i = 0; i < n; ++i)
            tag += " a" + std::to_string(i);
        return tag + ">";
    };
    // The limit is in the expected text, so changing it means changing this line too. It counts
    // CPU time, not the time spent waiting for the server.
    const std::string slow = "newswatch: read page: parsing the page takes more than 3 s of CPU\n";
    struct {
        const char *name;
        // Each page also holds a good item with a keyword, mostly before the costly part, so
        // announcing what was parsed up to the limit would show in the output. In the last case
        // 4,180,000 end tags of 4 bytes and 3,000 spans of 6 make 16,738,000 bytes, just under 16
        // MiB (16,777,216).
        std::string page;
    } cases[] = {
        {"150,000 attributes without values", column(item("高职一", "d1", "/1")) + bare(150000)},
        {"500,000 attributes without values", bare(500000) + column(item("高职一", "d1", "/1"))},
        {"a column, then 300,000 nested i and 300,000 stray end tags",
         column(item("高职一", "d1", "/1")) + repeated("<i>", 300000) + repeated("</x>", 300000)},
        {"3,000 nested span, then 16 MiB of stray end tags",
         column(item("高职一", "d1", "/1")) + repeated("<span>", 3000) + repeated("</x>", 4180000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(c.page)});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exitstatus, 1);
        // The same line for the four pages, whether attributes or stray end tags use up the time.
        EXPECT_EQ(r.err, slow);
        EXPECT_TRUE(w.opened().empty());
    }
}

TEST(reading, readsPagesThatOnlyLookCostly)
{
    // What a browser shows in full: an element of hundreds of attributes,
    // a column under hundreds of unclosed elements.
    std::string distinct = "<li";
    // 2,000 different names need about 2,000,000 comparisons, thousands of times fewer than the
    // smallest page refused above. The tag is left open here and gets its > in the table.
    for (int i = 0; i < 2000; ++i)
        distinct += " x" + std::to_string(i) + "=\"1\"";
    struct {
        const char *name;
        std::string page;
    } cases[] = {
        {"2,000 attributes with values", column(item("高职一", "d1", "/1") + distinct + ">")},
        {"the column 600 deep", repeated("<div>", 600) + column(item("高职一", "d1", "/1"))},
        {"the column under 2,000 unclosed font", repeated("<font>", 2000) + column(item("高职一", "d1", "/1"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(c.page)});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "d1  高职一\n\n");
        EXPECT_EQ(r.err, emptypage);
        // Besides being announced, the item is opened exactly once.
        EXPECT_EQ(w.opened().size(), 1u);
    }
}

TEST(reading, readsTextThatOnlyLooksLikeACrowdedTag)
{
    // What a browser reads as text, a comment or script, or one attribute
    // written many times, hides no item.
    std::string words;
    for (int i = 0; i < 300; ++i)
        words += " w" + std::to_string(i);
    // The piece has no > of its own. Taken for a tag, <b would run on to the next > in the page,
    // with the 300 words as its attributes.
    const std::string tag = "a<b" + words, one = item("高职一", "2026-12-01", "/1");
    struct {
        const char *name;
        // What stands in the page before the column. In the script case the inner <script and
        // </script> come after <!--, so in HTML that end tag does not close the outer script. In
        // the last case x and X are one name, as HTML attribute names ignore case, so the tag has
        // a single attribute.
        std::string before;
    } cases[] = {
        {"textarea", "<textarea>" + tag + "</textarea>"},
        {"title", "<title>" + tag + "</title>"},
        {"xmp", "<xmp>" + tag + "</xmp>"},
        {"noembed", "<noembed>" + tag + "</noembed>"},
        {"iframe fallback text", "<iframe src=\"/f\">" + tag + "</iframe>"},
        {"noframes", "<noframes>" + tag + "</noframes>"},
        {"a CDATA section", "<![CDATA[ " + tag + " ]]>"},
        {"an old-style script that writes a script tag",
         "<script><!--\ndocument.write(\"<script src='/a.js'></script>\");\nvar t = \"" + tag +
             "\";\n--></script>"},
        {"one attribute written 300 times", "<p" + repeated(" x", 150) + repeated(" X", 150) + ">p</p>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The column comes after the text under test, so a construct taken to end too late would
        // swallow the item and leave the output empty.
        httpserver server(PORT, {page("<html><body>" + c.before + "<ul id=\"news-left\">" + one +
                                      "</ul></body></html>")});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "2026-12-01  高职一\n\n");
        EXPECT_EQ(r.err, emptypage);
    }
}

}  // namespace
