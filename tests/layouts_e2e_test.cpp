// The layouts of docs/layouts.md, end to end: a watcher built with each
// one's settings reads its example page from the loopback server, and
// announces and opens what a reader of that page sees. The probe prints the
// items of a saved page; a layout that does not compile stops the watcher
// before it fetches anything.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "httpserver.h"
#include "newspages.h"
#include "process.h"
#include "watcher.h"

namespace {

using list = std::vector<std::string>;

// Built from PORT, the constant that each httpserver here is given, so the server and the expected
// addresses change together.
const std::string root = "http://127.0.0.1:" + std::to_string(PORT);
// How a watcher that worked still ends here: the server is handed one page, its items are
// announced, and the run then stops with this line and exit status 1. A test of a good page
// therefore expects an error text, not an empty one.
const std::string emptypage = "newswatch: read page: the page is empty\n";

void writefile(const std::string &path, const std::string &text)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a probe is started on it. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(layouts, eachExampleLayoutAnnouncesAndOpensWhatThePageShows)
{
    struct {
        // Serves twice, as the trace label and as the fixture's file name: "table" reads
        // layouts/table.html.
        const char *name;
        const char *watcher;
        std::string out;
        // In ascending string order, because the test sorts what was opened before comparing:
        // /html/2026/12/12/4.html stands before /html/2026/12/13/3.html, though out has the later
        // date first.
        list opened;
    } cases[] = {
        {"table", TABLEWATCHER,
         "2026-12-15  关于做好2026年普通高校专科（高职）批次录取工作的通知\n\n"
         "2026-12-13  2026年对口招生考试报名工作即将开始\n\n"
         "2026-12-12  全省旅游类专业技能考试安排\n\n",
         {root + "/html/2026/12/12/4.html", root + "/html/2026/12/13/3.html",
          root + "/html/2026/12/15/1.html"}},
        {"divs", DIVSWATCHER,
         "2026-12-15  学院2026年高职扩招报名通知\n\n"
         "2026-12-09  旅游管理专业实训基地揭牌\n\n"
         "2026-12-08  专科层次学历证书查询说明\n\n",
         {root + "/info/1021/3298.htm", root + "/info/1021/3299.htm",
          root + "/info/1021/3301.htm"}},
        {"dl", DLWATCHER,
         "2026-12-15  2026年专科层次成人高考录取查询\n\n"
         "2026-12-10  对口招生考试考生须知\n\n"
         "2026-12-08  高职院校招生宣传周活动\n\n"
         "2026-12-01  旅游专业教师培训报名\n\n",
         {root + "/gg/2026/1201.html", root + "/gg/2026/1208.html", root + "/gg/2026/1210.html",
          root + "/gg/2026/1215.html"}},
        // A path copied from the developer tools, through the tbody that the
        // browser adds to a table written without one.
        {"devtools", DEVTOOLSWATCHER,
         "2026-12-15  关于2026年高职单独招生考试报名的通知\n\n"
         "2026-12-09  旅游管理专业人才培养方案论证会顺利举行\n\n"
         "2026-12-01  2026年专科层次学历继续教育招生简章\n\n",
         {root + "/info/1021/3290.htm", root + "/info/1021/3298.htm",
          root + "/info/1021/3301.htm"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the watcher and so destroyed after it, which keeps the server there for the
        // whole run. Both end with the case, and the next one can take the same PORT.
        httpserver server(PORT, {page(fixture(std::string("layouts/") + c.name + ".html"))});
        watcher w(c.watcher);
        outcome r = w.finish();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(sorted(w.opened()), c.opened);
        EXPECT_EQ(r.err, emptypage);
        EXPECT_EQ(r.exitstatus, 1);
    }
}

// A missing date matters once an item is to be announced. This title contains the keyword 高职; the
// dl page also has an item without a date, but with no keyword, and its watcher runs on past it.
TEST(layouts, anAnnouncedItemWhoseDateExpressionGivesNothingStopsTheWatcher)
{
    // The date in brackets is missing: the expression's empty string is no
    // date, and the item is not announced with an empty one.
    httpserver server(PORT, {page("<div class=\"notice-list\"><div class=\"item\">"
                                  "<a href=\"/1\" title=\"高职招生\">高职招生</a></div></div>")});
    watcher w(DIVSWATCHER);
    outcome r = w.finish();
    EXPECT_EQ(r.exitstatus, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "newswatch: announce: no date for item 1 of the news column, \"高职招生\"\n");
    EXPECT_TRUE(w.opened().empty());
}

TEST(layouts, aLayoutThatDoesNotCompileStopsTheWatcherBeforeItFetches)
{
    // A readable page waits at the server all the same: a watcher that fetched first would be
    // answered, and its request would show in requests() below.
    httpserver server(PORT, {page(fixture("home.html"))});
    watcher w(BADLAYOUTWATCHER);
    outcome r = w.finish();
    EXPECT_EQ(r.exitstatus, 1);
    EXPECT_EQ(r.out, "");
    // With position 0, rfind matches at the start or not at all, so this is a prefix test. The
    // text inside the parentheses is not compared; the next check takes up again at the closing
    // one.
    EXPECT_EQ(r.err.rfind("newswatch: NEWSWATCH_DATE is no XPath expression libxml2 reads (", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find("): span[@class=]\n"), std::string::npos) << r.err;
    // The first line break is also the last character, so the error is exactly one line. An empty
    // error would pass here, since 0 - 1 equals npos, but it has already failed the prefix check.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(w.opened().empty());
}

TEST(layouts, aPageTheLayoutCannotReadEndsTheWatcherWithOneLine)
{
    std::string items;
    // With 20,000 items, work that grows with the square comes to some 400,000,000 steps, well
    // over the 30,000,000 in the expected error; a few operations for each item would stay far
    // below it.
    for (int i = 0; i < 20000; ++i)
        items += "<li><a href=\"/" + std::to_string(i) + "\" title=\"高职" + std::to_string(i) +
                 "\">x</a><span><span>s</span><span>d</span></span></li>";
    const std::string column = "<ul id=\"news-left\">" + items + "</ul>";
    struct {
        const char *name;
        const char *watcher;
        std::string err;
    } cases[] = {
        {"an expression whose work grows with the square of the page", SLOWLAYOUTWATCHER,
         "newswatch: read page: reading the news column takes more than 30000000 XPath "
         "operations (at NEWSWATCH_ITEMS)\n"},
        {"an item expression that gives a number", COUNTLAYOUTWATCHER,
         "newswatch: read page: NEWSWATCH_ITEMS gives no nodes, but a number\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(column)});
        watcher w(c.watcher);
        outcome r = w.finish();
        EXPECT_EQ(r.exitstatus, 1);
        // The titles contain 高职, so items that had been read before the failure would show up here
        // if they were announced.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(w.opened().empty());
    }
}

TEST(layouts, theProbePrintsEveryItemOfASavedPageAndOpensNothing)
{
    // Declared before the watcher, so the folder outlives the run that reads from it.
    tempdir dir;
    std::string saved = dir.path() + "/page.html";
    writefile(saved, fixture("layouts/dl.html"));
    watcher w(std::vector<std::string>{DLPROBE, saved});
    outcome r = w.finish();
    EXPECT_EQ(r.exitstatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(w.opened().empty());
    // The dl page again, of which the watcher above announces four items. The probe lists seven,
    // and the four with a keyword (1, 3, 4 and 6) are the announced ones, in the same order.
    EXPECT_EQ(r.out,
              "1. 2026年专科层次成人高考录取查询\n   date:    2026-12-15\n   link:    " + root +
                  "/gg/2026/1215.html\n   keyword: 专科\n\n"
                  "2. 关于中小学寒假时间的通知\n   date:    2026-12-12\n   link:    " + root +
                  "/gg/2026/1212.html\n   keyword: none\n\n"
                  "3. 对口招生考试考生须知\n   date:    2026-12-10\n   link:    " + root +
                  "/gg/2026/1210.html\n   keyword: 对口招生\n\n"
                  "4. 高职院校招生宣传周活动\n   date:    2026-12-08\n   link:    " + root +
                  "/gg/2026/1208.html\n   keyword: 高职\n\n"
                  "5. 教师节表彰名单（图）\n   date:    none (an announcement would stop the watcher)\n   link:    " + root +
                  "/gg/2026/1205.html\n   keyword: none\n\n"
                  "6. 旅游专业教师培训报名\n   date:    2026-12-01\n   link:    " + root +
                  "/gg/2026/1201.html\n   keyword: 旅游\n\n"
                  "7. 图片新闻\n   date:    2026-11-30\n   link:    " + root +
                  "/gg/2026/1130.html\n   keyword: none\n\n"
                  "7 items, 4 with a keyword\n");
}

TEST(layouts, theProbeFailsWithTheWatchersOneLine)
{
    tempdir dir;
    struct {
        const char *name;
        // Since "" stands for a missing file, the page without content has to be a single blank.
        std::string page;  // "" for no file at all
        std::string err;
    } cases[] = {
        {"no such file", "", "newswatch-probe: read " + dir.path() + "/page.html: No such file or directory\n"},
        {"an empty page", " ", "newswatch-probe: read page: no HTML document could be built from it\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so a file left by an earlier case is removed first. Where
        // there is none, unlink fails, and its result does not matter.
        std::string saved = dir.path() + "/page.html";
        ::unlink(saved.c_str());
        if (!c.page.empty())
            writefile(saved, c.page);
        watcher w(std::vector<std::string>{DLPROBE, saved});
        outcome r = w.finish();
        EXPECT_EQ(r.exitstatus, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
