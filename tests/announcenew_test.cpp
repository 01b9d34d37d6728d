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

namespace {

using list = std::vector<std::string>;
const std::string root = eduurl;
constexpr std::nullopt_t none = std::nullopt;

class announcenewtest : public testing::Test {
protected:
    void SetUp() override
    {
        const char *path = std::getenv("PATH");
        oldpath_ = path ? path : "";
        setenv("PATH", (opener_.dir() + ":" + oldpath_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldpath_.c_str(), 1); }

    openerstub opener_;
    std::string oldpath_;
};

struct run {
    std::string out;
    std::string failure;
};

run announce(const newslist &news, announced &alll)
{
    run r;
    testing::internal::CaptureStdout();
    try {
        announcenew(news, alll);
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
        newslist news;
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
        {"control characters reach the terminal as U+FFFD, alll keeps the title",
         {{"\x1B[2J高职\xC2\x9B", "\x1B]0;x\x07", "/1"}}, {},
         "\xEF\xBF\xBD]0;x\xEF\xBF\xBD  \xEF\xBF\xBD[2J高职\xEF\xBF\xBD\n\n", {root + "/1"},
         {"\x1B[2J高职\xC2\x9B"}, ""},
        {"bytes that are not UTF-8 reach the terminal as U+FFFD",
         {{"高职\xE9", "\x9B" "2J", "/1"}}, {},
         "\xEF\xBF\xBD" "2J  高职\xEF\xBF\xBD\n\n", {root + "/1"}, {"高职\xE9"}, ""},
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
        openerstub opener;
        setenv("PATH", (opener.dir() + ":" + oldpath_).c_str(), 1);
        announced alll(c.before.begin(), c.before.end());

        run r = announce(c.news, alll);

        EXPECT_EQ(r.out, c.out);
        if (*c.failure)
            EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
        else
            EXPECT_EQ(r.failure, "");
        list opened = opener.opened();
        std::sort(opened.begin(), opened.end());
        EXPECT_EQ(opened, c.opened);
        list after(alll.begin(), alll.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(announcenewtest, aSecondPassAnnouncesOnlyWhatIsNew)
{
    announced alll;
    newslist first{{"高职一", "d1", "/1"}, {"天气", "d2", "/2"}};
    newslist second{{"高职二", "d0", "/0"}, {"高职一", "d1 changed", "/1b"}, {"天气", "d2", "/2"}};

    EXPECT_EQ(announce(first, alll).out, "d1  高职一\n\n");
    EXPECT_EQ(announce(second, alll).out, "d0  高职二\n\n");
    EXPECT_EQ(announce(second, alll).out, "");

    list opened = opener_.opened();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (list{root + "/0", root + "/1"}));
}

}  // namespace
