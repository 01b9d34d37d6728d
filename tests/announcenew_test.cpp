/*
 * Runs announcenew on small pages and checks its three effects: the text on standard output, the
 * addresses handed to the opener and the titles recorded as announced. Items go through textpage
 * and readnews first, so the tests see a news list as a real pass would. The opener is a stub
 * found through PATH, which therefore has to be set before anything is announced. Passing the same
 * record of titles to several calls of the helper plays several passes over a page.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "announcenew.h"
#include "config.h"
#include "openerstub.h"
#include "readnews.h"
#include "textpage.h"

namespace {

using list = std::vector<std::string>;
// The expected addresses need this to be scheme and host with no path or closing slash: the link
// "/1" has to resolve to exactly root + "/1".
const std::string root = eduurl;
constexpr std::nullopt_t none = std::nullopt;

class announcenewtest : public testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string before setenv, which may invalidate the pointer getenv gave; an
        // unset PATH counts as empty.
        const char *path = std::getenv("PATH");
        oldpath_ = path ? path : "";
        // The stub's directory comes first, so that its program is found ahead of an installed
        // one.
        setenv("PATH", (opener_.dir() + ":" + oldpath_).c_str(), 1);
    }
    // Also undoes the PATH that the table tests set for each case, so that no later test looks in
    // the directory of a stub already gone.
    void TearDown() override { setenv("PATH", oldpath_.c_str(), 1); }

    openerstub opener_;
    std::string oldpath_;
};

struct run {
    std::string out;
    // The message of the exception announcenew threw, or empty if it returned.
    std::string failure;
};

using entry = textitem;

// One pass over a page made of the items. What announcenew records stays in alll for the caller to
// check or to pass in again.
run announce(const std::vector<entry> &items, announced &alll,
           std::optional<std::string> base = std::nullopt, const std::string &page = root)
{
    newslist news = readnews(textpage(items, base));
    run r;
    testing::internal::CaptureStdout();
    // Caught here so that the capture is ended and the output written before the failure can still
    // be checked. Other exception types pass through and fail the test.
    try {
        announcenew(news, page, alll);
    } catch (const std::runtime_error &e) {
        r.failure = e.what();
    }
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

TEST_F(announcenewtest, announcesEachNewMatchingTitleOnce)
{
    struct {
        const char *name;
        std::vector<entry> news;
        list before;            // already announced
        std::string out;        // what reaches standard output
        list opened;            // addresses handed to the opener, sorted
        list after;             // titles announced, sorted
        const char *failure;    // part of the failure message, or ""
    } cases[] = {
        {"each keyword matches, in document order",
         {{"2026年专科招生", "d1", "/1"}, {"天气", "d2", "/2"}, {"对口招生计划", "d3", "/3"},
          {"旅游学院", "d4", "/4"}, {"高职扩招", "d5", "/5"}},
         {},
         "d1  2026年专科招生\n\nd3  对口招生计划\n\nd4  旅游学院\n\nd5  高职扩招\n\n",
         {root + "/1", root + "/3", root + "/4", root + "/5"},
         {"2026年专科招生", "对口招生计划", "旅游学院", "高职扩招"}, ""},
        {"a title with two keywords is announced once",
         {{"高职旅游专业", "d", "/1"}}, {}, "d  高职旅游专业\n\n", {root + "/1"},
         {"高职旅游专业"}, ""},
        {"a title announced before is not announced again",
         {{"高职扩招", "new date", "/new"}, {"高职扩招二", "d2", "/2"}}, {"高职扩招"},
         "d2  高职扩招二\n\n", {root + "/2"}, {"高职扩招", "高职扩招二"}, ""},
        {"the same title twice: only the first, with its own date and link",
         {{"高职", "d1", "/1"}, {"高职", "d2", "/2"}}, {}, "d1  高职\n\n", {root + "/1"},
         {"高职"}, ""},
        {"an empty news list", {}, {}, "", {}, {}, ""},
        {"an empty title matches nothing", {{"", "d", "/1"}}, {}, "", {}, {}, ""},
        {"a keyword in the date or link only",
         {{"天气", "高职", "/专科"}}, {}, "", {}, {}, ""},
        {"a keyword is matched exactly",
         {{"高 职", "d", "/"}, {"高職", "d", "/"}, {"专 科", "d", "/"}}, {}, "", {}, {}, ""},
        {"items without a date or link do no harm when they match nothing",
         {{"高职", "d1", "/1"}, {"天气", none, "/2"}, {"雨", "d3", none}, {"雪", none, none}}, {},
         "d1  高职\n\n", {root + "/1"}, {"高职"}, ""},
        {"nor when their title was announced before",
         {{"高职", none, none}, {"专科", "d2", "/2"}}, {"高职"}, "d2  专科\n\n", {root + "/2"},
         {"专科", "高职"}, ""},
        {"text is written as it stands, untrimmed",
         {{" 高职 ", "\t2026-12-01 ", "/1"}}, {}, "\t2026-12-01    高职 \n\n", {root + "/1"},
         {" 高职 "}, ""},
        {"control characters reach the terminal as U+FFFD, alll keeps the title as the page gives it",
         {{"\x1B[2J高职\xC2\x9B", "\x1B]0;x\x07", "/1"}}, {},
         "\xEF\xBF\xBD]0;x\xEF\xBF\xBD  \xEF\xBF\xBD[2J高职\xEF\xBF\xBD\n\n", {root + "/1"},
         {"\x1B[2J高职\xEF\xBF\xBD"}, ""},
        {"a line break in a title or date is one blank, alll keeps the title",
         {{"\n\n2099-12-31  专科\r\n高职", "2026-12-01\r", "/1"}}, {},
         "2026-12-01     2099-12-31  专科 高职\n\n", {root + "/1"},
         {"\n\n2099-12-31  专科\r\n高职"}, ""},
        {"bytes that are not UTF-8 reach the terminal and alll as U+FFFD",
         {{"高职\xE9", "\x9B" "2J", "/1"}}, {},
         "\xEF\xBF\xBD" "2J  高职\xEF\xBF\xBD\n\n", {root + "/1"}, {"高职\xEF\xBF\xBD"}, ""},
        {"a full address is opened as it is",
         {{"高职", "d", "https://other.example.org/a.html"}}, {}, "d  高职\n\n",
         {"https://other.example.org/a.html"}, {"高职"}, ""},
        {"a link to another scheme is announced and recorded but not opened",
         {{"高职", "d1", "javascript:alert(1)"}, {"专科", "d2", "file:///etc/passwd"}}, {},
         "d1  高职\n\nd2  专科\n\n", {}, {"专科", "高职"}, ""},
        {"an item without a date: nothing written for it, nothing opened",
         {{"天气", "d1", "/1"}, {"高职", none, "/2"}}, {}, "", {}, {}, "no date for item 2"},
        {"an item without a link: its line is written, nothing opened",
         {{"专科", "d1", "/1"}, {"高职", "d2", none}}, {}, "d1  专科\n\nd2  高职\n\n", {root + "/1"},
         {"专科"}, "no link for item 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stub and a fresh record for each case, so that addresses and titles of one case
        // do not count in the next.
        openerstub opener;
        setenv("PATH", (opener.dir() + ":" + oldpath_).c_str(), 1);
        announced alll;
        for (const std::string &title : c.before)
            alll.add(title);

        run r = announce(c.news, alll);

        EXPECT_EQ(r.out, c.out);
        // With no failure expected the message must be empty, so an unexpected exception shows up
        // with its text.
        if (*c.failure)
            EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
        else
            EXPECT_EQ(r.failure, "");
        list opened = opener.opened();
        // The order of opening is not checked, and the expected lists have to be written in sorted
        // order.
        std::sort(opened.begin(), opened.end());
        EXPECT_EQ(opened, c.opened);
        // Equal size and every expected title present together mean that nothing else was
        // recorded. In the last case, item 2 has its line written but no link, so only the title
        // of item 1 is in the record.
        EXPECT_EQ(alll.size(), c.after.size());
        for (const std::string &title : c.after)
            EXPECT_TRUE(alll.has(title)) << title;
    }
}

// The title alone decides what is new: in the second page 高职一 has another date and link and still
// stays silent.
TEST_F(announcenewtest, aSecondPassAnnouncesOnlyWhatIsNew)
{
    announced alll;
    std::vector<entry> first{{"高职一", "d1", "/1"}, {"天气", "d2", "/2"}};
    std::vector<entry> second{{"高职二", "d0", "/0"}, {"高职一", "d1 changed", "/1b"}, {"天气", "d2", "/2"}};

    EXPECT_EQ(announce(first, alll).out, "d1  高职一\n\n");
    EXPECT_EQ(announce(second, alll).out, "d0  高职二\n\n");
    EXPECT_EQ(announce(second, alll).out, "");

    // The fixture's stub has gathered the addresses of all three passes. Neither "/1b" nor "/2"
    // may be among them: the one title was known, the other has no keyword.
    list opened = opener_.opened();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (list{root + "/0", root + "/1"}));
}

TEST_F(announcenewtest, announcesAtMost20APassAndTheRestInLaterPassesInPageOrder)
{
    // 45 new matching items among others: 20, 20 and 5, each pass taking up
    // the page where the last one stopped.
    std::vector<entry> items;
    std::string all;
    for (int n = 1; n <= 45; ++n) {
        // The number makes each title distinct; equal titles would be announced only once.
        std::string id = std::to_string(n);
        items.push_back({"天气" + id, "d", "/w" + id});
        items.push_back({"高职" + id, "d" + id, "/" + id});
        all += "d" + id + "  高职" + id + "\n\n";
    }
    announced alll;
    std::string out;
    std::vector<size_t> opened;
    for (int pass = 0; pass < 4; ++pass) {
        // The page is the same in each pass, so only the titles in alll move the work forward: 1
        // to 20, 21 to 40, 41 to 45, then nothing.
        out += announce(items, alll).out;
        // A running total, as the stub is not reset between passes.
        opened.push_back(opener_.opened().size());
    }
    // The joined output equals the full list only if no item is skipped, repeated or out of page
    // order.
    EXPECT_EQ(out, all);
    EXPECT_EQ(opened, (std::vector<size_t>{20, 40, 45, 45}));
    EXPECT_EQ(alll.size(), 45u);
}

TEST_F(announcenewtest, resolvesLinksAgainstThePageAddressAndItsBase)
{
    // The page lies one directory deep, so that links relative to the page and links relative to
    // the site's root give different addresses.
    const std::string page = root + "/portal/index.html";
    struct {
        const char *name;
        std::optional<std::string> base;
        std::string link, opened;
    } cases[] = {
        {"a relative link, no base", none, "info/1.htm", root + "/portal/info/1.htm"},
        {"a link up, no base", none, "../up.htm", root + "/up.htm"},
        {"a base path", "/sub/", "a.html", root + "/sub/a.html"},
        {"a relative base", "news/", "a.html", root + "/portal/news/a.html"},
        {"a base on another site", "https://other.example.org/x/", "a.html",
         "https://other.example.org/x/a.html"},
        {"an empty base href is the page itself", "", "a.html", root + "/portal/a.html"},
        {"a base of another scheme is passed over", "javascript:void(0)/", "a.html",
         root + "/portal/a.html"},
        {"a full link stands whatever the base", "/sub/", "http://example.net/b",
         "http://example.net/b"},
    };
    // The base is itself resolved against the page address, then the link against the result:
    // "news/" gives root + "/portal/news/", and "a.html" under it root + "/portal/news/a.html".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openerstub opener;
        setenv("PATH", (opener.dir() + ":" + oldpath_).c_str(), 1);
        announced alll;
        // The line written is the same in every case, since it holds no address; only what the
        // opener receives differs.
        EXPECT_EQ(announce({{"高职", "d", c.link}}, alll, c.base, page).out, "d  高职\n\n");
        EXPECT_EQ(opener.opened(), list{c.opened});
    }
}

}  // namespace
