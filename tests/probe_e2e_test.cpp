// The probe as a user runs it: built for a list page below the site root
// (http://127.0.0.1:PORT/xwzx/tzgg.htm?lb=1) with the default layout, on a
// saved page or on that page fetched from the loopback server. It prints
// what it reads, resolves the links as on the page's address, explains a
// layout that reads no news, and opens nothing.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encode.h"
#include "httpserver.h"
#include "newspages.h"
#include "process.h"
#include "watcher.h"

namespace {

const std::string root = "http://127.0.0.1:" + std::to_string(PORT);
// Must equal the address LISTPAGEPROBE is built with; the --help test compares the two. It is
// defined after root because objects at namespace scope in one file are initialized in the order
// of their definitions.
const std::string listpage = root + "/xwzx/tzgg.htm?lb=1";
// Checked in two places: as the start of what --help prints to standard output, and as the end of
// the error for a wrong option or too many operands.
const std::string usageline = "usage: newswatch-probe [--suggest] [PAGE [ADDRESS]] | --help\n";

void writefile(const std::string &path, const std::string &text)
{
    // Binary mode matters for the GBK page, whose bytes must reach the probe unchanged. The stream
    // closes with this statement, before the probe starts.
    std::ofstream(path, std::ios::binary) << text;
}

// What the probe prints for one item.
std::string shown(int n, const std::string &title, const std::string &date, const std::string &link,
                  const std::string &keyword)
{
    // The blank line belongs to the item, so the expected output is made by joining calls and
    // adding the summary line. An item without a keyword is given "none".
    return std::to_string(n) + ". " + title + "\n   date:    " + date + "\n   link:    " + link +
           "\n   keyword: " + keyword + "\n\n";
}

// The probe on a saved page, with these arguments after the page's file.
outcome probe(const std::string &page, std::vector<std::string> after = {})
{
    // Lives until the function returns, so the probe has to be finished in here: finish() gives
    // the outcome while the saved page still exists.
    tempdir dir;
    std::string saved = dir.path() + "/page.html";
    writefile(saved, page);
    std::vector<std::string> command = {LISTPAGEPROBE, saved};
    command.insert(command.end(), after.begin(), after.end());
    watcher w(command);
    outcome r = w.finish();
    // Checked here so that each test going through this helper also proves that no link was
    // opened. It is EXPECT and not ASSERT, because ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(w.opened().empty());
    return r;
}

// Three ways for a link to be relative: up one folder, down from the page's folder, and a query
// alone. The middle title has no keyword, hence 2 of 3 in the summaries.
const std::string relative = column(item("高职一", "d1", "../info/1.htm") + item("天气二", "d2", "2026/2.htm") +
                                    item("专科三", "d3", "?id=3"));

TEST(probe, resolvesASavedPagesLinksAsOnItsAddress)
{
    struct {
        const char *name;
        std::vector<std::string> address;  // given after the page, if at all
        // Ends in a slash, which the cutting of the parent folder below relies on.
        std::string base;                  // the folder the links resolve in
        // A link of a query alone keeps the page's file name and replaces its query: tzgg.htm?lb=1
        // becomes tzgg.htm?id=3. That is why it cannot be built from base.
        std::string query;                 // where ?id=3 leads
    } cases[] = {
        {"by default, the watched list page", {}, root + "/xwzx/", root + "/xwzx/tzgg.htm?id=3"},
        {"the address it was saved from", {"http://www.example.cn/mtnf/index.htm"},
         "http://www.example.cn/mtnf/", "http://www.example.cn/mtnf/index.htm?id=3"},
        {"an address of the URL Standard's shape", {"HTTPS://WWW.Example.cn:443/a/b.htm?x"},
         "https://www.example.cn/a/", "https://www.example.cn/a/b.htm?id=3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        outcome r = probe(relative, c.address);
        std::string up = c.base.substr(0, c.base.rfind('/', c.base.size() - 2) + 1);
        EXPECT_EQ(r.out, shown(1, "高职一", "d1", up + "info/1.htm", "高职") +
                             shown(2, "天气二", "d2", c.base + "2026/2.htm", "none") +
                             shown(3, "专科三", "d3", c.query, "专科") + "3 items, 2 with a keyword\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitstatus, 0);
    }
}

TEST(probe, fetchesTheWatchedListPageWithoutAFile)
{
    httpserver server(PORT, {page(relative)});
    watcher w(LISTPAGEPROBE);
    outcome r = w.finish();
    EXPECT_EQ(r.out, shown(1, "高职一", "d1", root + "/info/1.htm", "高职") +
                         shown(2, "天气二", "d2", root + "/xwzx/2026/2.htm", "none") +
                         shown(3, "专科三", "d3", root + "/xwzx/tzgg.htm?id=3", "专科") +
                         "3 items, 2 with a keyword\n");
    EXPECT_EQ(r.exitstatus, 0) << r.err;
    std::vector<request> requests = server.requests();
    // One request in all: the probe reads the list page once and does not fetch the items' links.
    // ASSERT stops the test here, since the next line indexes the first request.
    ASSERT_EQ(requests.size(), 1u);
    // The head up to its first line break is the request line, which shows that the query of the
    // built-in address is sent along.
    EXPECT_EQ(requests[0].head.substr(0, requests[0].head.find("\r\n")),
              "GET /xwzx/tzgg.htm?lb=1 HTTP/1.1");
    EXPECT_TRUE(w.opened().empty());
}

TEST(probe, answersItsCommandLine)
{
    // The file none.html is not created in this folder, yet those cases expect an error about the
    // address: the address is judged before the page is read.
    tempdir dir;
    struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        // For standard output just the beginning is given, since the help goes on after its usage
        // line; "" means that nothing may be printed. The error is compared whole.
        std::string outstart, err;
    } cases[] = {
        {"--help", {"--help"}, 0, usageline, ""},
        {"-h", {"-h"}, 0, usageline, ""},
        {"--help after a page", {"page.html", "--help"}, 0, usageline, ""},
        {"an option it has not", {"--suggestions"}, 1, "",
         "newswatch-probe: no option --suggestions; " + usageline},
        {"three operands", {"a", "b", "c"}, 1, "",
         "newswatch-probe: more than a page and its address; " + usageline},
        {"a file whose name starts with a dash, after --", {"--", "-page.html"}, 1, "",
         "newswatch-probe: read -page.html: No such file or directory\n"},
        {"an address of another scheme", {dir.path() + "/none.html", "ftp://example.cn/a.htm"}, 1,
         "", "newswatch-probe: the page's address ftp://example.cn/a.htm is no http or https address\n"},
        {"an address that is none", {dir.path() + "/none.html", "a.htm"}, 1, "",
         "newswatch-probe: the page's address a.htm is no http or https address\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> command = {LISTPAGEPROBE};
        command.insert(command.end(), c.args.begin(), c.args.end());
        watcher w(command);
        outcome r = w.finish();
        EXPECT_EQ(r.exitstatus, c.status);
        EXPECT_EQ(r.out.substr(0, c.outstart.size()), c.outstart);
        // With an empty outstart the comparison above sets "" against "" and passes whatever was
        // printed, so silence needs a check of its own.
        if (c.outstart.empty()) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(probe, helpShowsTheSettingsItWasBuiltWith)
{
    watcher w(std::vector<std::string>{LISTPAGEPROBE, "--help"});
    outcome r = w.finish();
    EXPECT_EQ(r.exitstatus, 0);
    // The strings are spelled out as std::string because a braced list in a range for needs one
    // type for its elements. Each begins and ends with a line break, so a setting with anything
    // added to its value is not found.
    for (const std::string &line :
         {"\n  NEWSWATCH_EDUURL    " + listpage + "\n",
          std::string("\n  NEWSWATCH_KEYWORDS  专科;对口招生;旅游;高职\n"),
          std::string("\n  NEWSWATCH_ITEMS     //*[@id=\"news-left\"]/li/a[@title]\n"),
          std::string("\n  NEWSWATCH_LINK      @href\n")})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

TEST(probe, saysWhyTheLayoutReadsNoNews)
{
    const std::string items = "//*[@id=\"news-left\"]/li/a[@title]";
    const std::string twolists =
        "<html><body><div class=\"col\"><ul id=\"news-left\">" + item("招生一", "d1", "/1") +
        item("招生二", "d2", "/2") + "</ul></div><div class=\"col\"><ul id=\"news-left\">" +
        item("媒体一", "d3", "/3") + item("媒体二", "d4", "/4") + item("媒体三", "d5", "/5") +
        "</ul></div></body></html>";
    struct {
        const char *name;
        std::string page;
        // Both are compared from their first character on. The item numbers in why run on across
        // the lists: the first list has items 1 and 2, so the second starts from 3.
        std::string summary, why;  // the line after the items, and the explanation's first line
    } cases[] = {
        {"no node", "<html><body><ul class=\"list\">" + item("高职", "d", "/1") + "</ul></body></html>",
         "0 items, 0 with a keyword\n", "\nNEWSWATCH_ITEMS selects no node on this page: " + items + "\n"},
        {"a page whose list a script writes",
         "<html><body><div id=\"news-left\"></div><script>fill()</script></body></html>",
         "0 items, 0 with a keyword\n", "\nNEWSWATCH_ITEMS selects no node on this page: " + items + "\n"},
        {"only empty titles", column(item("", "d1", "/1") + item(" \n ", "d2", "/2")),
         "2 items, 0 with a keyword\n",
         "\nNEWSWATCH_ITEMS selects 2 nodes, but NEWSWATCH_TITLE gives none of them a title: @title\n"},
        {"items of two lists", twolists, "5 items, 0 with a keyword\n",
         "\nNEWSWATCH_ITEMS selects items from 2 different lists, which the watcher would watch as "
         "one: " + items + "\n"
         "  ul id=\"news-left\" at /html/body/div[1]/ul: 2 items, from 1. 招生一\n"
         "  ul id=\"news-left\" at /html/body/div[2]/ul: 3 items, from 3. 媒体一\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        outcome r = probe(c.page);
        // A layout that finds no news is an answer, not a failure: the explanation goes to
        // standard output and the status stays 0.
        EXPECT_EQ(r.exitstatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        size_t at = r.out.find(c.summary);
        // Without a match the test must stop, because npos plus the summary's length would wrap
        // round to a small offset and compare unrelated text.
        ASSERT_NE(at, std::string::npos) << r.out;
        // The explanation has to follow the summary line directly. Its first part is compared in
        // full, while of the rest just the heading of the likely causes is looked for.
        EXPECT_EQ(r.out.substr(at + c.summary.size(), c.why.size()), c.why) << r.out;
        EXPECT_NE(r.out.find("\n  Likely causes: "), std::string::npos) << r.out;
    }
}

TEST(probe, saysNothingMoreOfOneListOfTitledItems)
{
    // One list, each row with two titled links, one of them without a title.
    outcome r = probe(column(
        "<li><a href=\"/1\" title=\"高职一\">x</a> <a href=\"/1b\" title=\"高职一附件\">y</a>"
        "<span><span>s</span><span>d1</span></span></li>\n" + item("", "d2", "/2") + item("专科三", "d3", "/3")));
    EXPECT_EQ(r.exitstatus, 0) << r.err;
    // Two titled links in the first row and one in each of the others make 4 items; the empty
    // title is the one without a keyword. Comparing to the end of the output shows that no
    // explanation follows: one empty title among others calls for none.
    size_t at = r.out.find("4 items, 3 with a keyword\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at), "4 items, 3 with a keyword\n");
}

TEST(probe, readsASavedGbkPageByItsLateMetaAndEncodesItsLinksQueries)
{
    // The charset named after the first 1024 bytes, behind a long keywords
    // meta; a Chinese query in GBK, a Chinese path in UTF-8.
    std::string head = "<html><head><meta name=\"keywords\" content=\"" + std::string(1100, 'k') +
                       "\"><title>通知公告</title><meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=gb2312\"></head><body>";
    std::string body = head + "<ul id=\"news-left\">" + item("高职招生", "d1", "list.asp?lb=高职") +
                       item("专科招生", "d2", "/新闻/a.asp?lb=专科&amp;p=1#锚") + "</ul></body></html>";
    // The page is written in UTF-8 above and converted whole, so its links are GBK bytes too. With
    // no address given, they resolve on the built-in list page.
    outcome r = probe(encode(body, "GBK"));
    // In the queries 高职 is %B8%DF%D6%B0 and 专科 is %D7%A8%BF%C6, two GBK bytes for each character,
    // while the path and the fragment have three UTF-8 bytes for each. The &amp; of the mark-up is
    // a plain & by the time the link is resolved.
    EXPECT_EQ(r.out, shown(1, "高职招生", "d1", root + "/xwzx/list.asp?lb=%B8%DF%D6%B0", "高职") +
                         shown(2, "专科招生", "d2",
                               root + "/%E6%96%B0%E9%97%BB/a.asp?lb=%D7%A8%BF%C6&p=1#%E9%94%9A", "专科") +
                         "2 items, 2 with a keyword\n");
    EXPECT_EQ(r.exitstatus, 0) << r.err;
}

}  // namespace
