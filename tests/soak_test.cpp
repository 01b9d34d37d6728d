// A long run of the built watcher with no wait between passes, against a
// page that changes on every pass: new items, a GBK page, a redirect, error
// statuses. It ends through its own failure path (an empty body), so that in
// the sanitizer build LeakSanitizer checks the whole run at exit: a leak, or
// anything else a sanitizer reports, would stand on standard error.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encode.h"
#include "httpserver.h"
#include "watcher.h"

namespace {

using list = std::vector<std::string>;

const std::string root = "http://127.0.0.1:" + std::to_string(PORT);
const char *const keywords[] = {"高职", "专科", "对口招生", "旅游"};
constexpr int passes = 1000;

std::string item(const std::string &title, const std::string &date, const std::string &href)
{
    return "<li><a href=\"" + href + "\" title=\"" + title + "\">" + title +
           "</a><span><span>[要闻]</span><span>" + date + "</span></span></li>\n";
}

struct pass {
    std::vector<reply> replies;  // the answers to this pass's requests
    std::string out;             // what it announces
    list opened;                 // and opens
};

bool emptypass(int n)
{
    return n % 6 == 4;
}

std::string newtitle(int n)
{
    return std::string(keywords[n % 4]) + "通知第" + std::to_string(n) + "号";
}

// Pass n: a new matching item, the last one announced again under a new date
// and link (not announced again), and one that matches nothing, served in one
// of several ways; or, now and then, an error page with no news column.
pass soakpass(int n)
{
    std::string num = std::to_string(n);
    std::string date = "2026-12-" + num;
    std::string items = item(newtitle(n), date, "/n/" + num + ".html");
    int last = emptypass(n - 1) ? n - 2 : n - 1;
    if (last >= 0)
        items += item(newtitle(last), "old", "/old/" + num);
    items += item("天气预报" + num, date, "/w/" + num);
    std::string body = "<html><head><title>教育网</title></head><body><ul id=\"news-left\">\n" +
                       items + "</ul></body></html>";
    pass p{{}, date + "  " + newtitle(n) + "\n\n", {root + "/n/" + num + ".html"}};
    if (emptypass(n))
        return {{response(404, {{"Content-Type", "text/html"}}, "<html><body>gone</body></html>")},
                "", {}};
    switch (n % 6) {
    case 1:
        p.replies = {page(encode(body, "GBK"), "text/html; charset=gbk")};
        break;
    case 2:
        p.replies = {response(302, {{"Location", "/moved/" + num}}, ""), page(body)};
        break;
    case 3:
        p.replies = {response(500, {{"Content-Type", "text/html; charset=utf-8"}}, body)};
        break;
    default:
        p.replies = {page(body)};
    }
    return p;
}

TEST(soak, manyPassesWithNoWaitLeakNothing)
{
    std::vector<reply> script;
    std::string out;
    list opened;
    for (int n = 0; n < passes; ++n) {
        pass p = soakpass(n);
        script.insert(script.end(), p.replies.begin(), p.replies.end());
        out += p.out;
        opened.insert(opened.end(), p.opened.begin(), p.opened.end());
    }
    httpserver server(PORT, script);  // then an empty body, which ends the watcher
    watcher w(SOAKWATCHER);
    outcome r = w.finish(240);

    EXPECT_EQ(r.exitstatus, 1);
    EXPECT_EQ(r.err, "newswatch: read page: the page is empty\n");  // and nothing else
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(server.requests().size(), script.size() + 1);
    list seen = w.opened();
    std::sort(seen.begin(), seen.end());
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(seen, opened);
}

}  // namespace
