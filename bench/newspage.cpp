/*
 * Builds a news portal page of roughly the requested size by appending to one string: a fixed
 * head, navigation, a news column that grows with the size, side boxes as filler, then a footer.
 * Each call starts its own generator and passes it by reference through the helpers. The text
 * therefore depends on the order of the draws as well as on the seed, and an added or moved draw
 * changes everything after it.
 */
#include "newspage.h"

#include <cstdint>
#include <cstdio>

namespace {

// The side boxes draw from this table with a literal 32, and the navigation takes its first 16
// entries, so it must not shrink below 32.
const char *const words[] = {
    "教育部", "全省", "普通高校", "招生", "工作", "通知", "关于", "做好",
    "考试", "报名", "录取", "院校", "建设", "推进会", "教师", "培训",
    "中小学", "课程", "改革", "研讨会", "举行", "公布", "时间", "安排",
    "学生", "资助", "政策", "解读", "职业教育", "实施方案", "质量", "年度报告",
};
const char *const keywords[] = {"专科", "对口招生", "旅游", "高职"};
const char *const kinds[] = {"[通知]", "[要闻]", "[招考]", "[院校]", "[考试]"};

// The same page every run: a small fixed-seed generator.
struct dice {
    uint32_t state = 20261215;
    uint32_t roll(uint32_t n)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped. The result lies in 0 to n - 1, and n must not be 0.
        return (state >> 8) % n;
    }
};

std::string title(dice &d)
{
    std::string t = "2026年";
    size_t count = 4 + d.roll(5);
    // One title in four gets a keyword, put in front of the word at this index. For the others the
    // index equals count, which the loop never reaches.
    size_t keywordat = d.roll(4) == 0 ? d.roll(unsigned(count)) : count;
    for (size_t i = 0; i < count; ++i) {
        if (i == keywordat)
            t += keywords[d.roll(4)];
        t += words[d.roll(sizeof words / sizeof *words)];
    }
    return t;
}

std::string item(dice &d, size_t n)
{
    char date[16], link[48];
    // Days stop at 28 so that the date exists in every month.
    std::snprintf(date, sizeof date, "2026-%02u-%02u", 1 + d.roll(12), 1 + d.roll(28));
    std::snprintf(link, sizeof link, "/n/2026/%04u/c1a%06zu.html", d.roll(1231), n);
    std::string t = title(d);
    return "      <li><a href=\"" + std::string(link) + "\" title=\"" + t +
           "\" target=\"_blank\">" + t + "</a><span><span>" + kinds[d.roll(5)] +
           "</span><span>" + date + "</span></span></li>\n";
}

// The script quotes a list with the id news-left ahead of the real one, so a reader that searched
// the raw text would stop at the wrong place. The navigation list is left open here and closed by
// newspage.
const char head[] = R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />
<title>省教育信息网</title>
<link rel="stylesheet" href="/css/main.css" />
<style type="text/css">
  body { margin: 0; font: 12px/1.5 "SimSun", sans-serif; }
  #news-left li { height: 24px; overflow: hidden; }
  #news-left li span { float: right; color: #999; }
  .nav li { float: left; padding: 0 12px; } .side table td { border: 1px solid #ddd; }
</style>
<script type="text/javascript">
  var menu = "<ul id='news-left'><li><a title='高职'></a></li></ul>";
  function tab(n) { for (var i = 0; i < 4; i++) { var e = document.getElementById("t" + i);
    if (e) e.style.display = i == n ? "block" : "none"; } }
  window.onload = function () { tab(0); if (window.stat) stat("home", 20261215); };
</script>
</head>
<body>
<div id="header"><ul class="nav">
)";

// Around the news column: another list, a table of links, a block of text.
std::string sidebox(dice &d, size_t n)
{
    std::string s = "  <div class=\"side\" id=\"t" + std::to_string(n % 4) +
                    "\">\n    <h3>专题" + std::to_string(n) + "</h3>\n    <ul class=\"news-right\">\n";
    for (int i = 0; i < 8; ++i) {
        std::string t = title(d);
        s += "      <li><a href=\"/zt/" + std::to_string(n) + "/" + std::to_string(i) +
             ".html\" title=\"" + t + "\">" + t + "</a></li>\n";
    }
    s += "    </ul>\n    <table class=\"links\" cellspacing=\"0\"><tr>\n";
    // Host numbers don't repeat between boxes: box 2 links to edu12 through edu17.
    for (int i = 0; i < 6; ++i)
        s += "      <td><a href=\"http://www.edu" + std::to_string(n * 6 + i) +
             ".gov.cn/\" target=\"_blank\"><img src=\"/img/l" + std::to_string(i) +
             ".gif\" alt=\"" + words[d.roll(32)] + "\" width=\"88\" height=\"31\" /></a></td>\n";
    s += "    </tr></table>\n    <p class=\"intro\">";
    for (int i = 0; i < 12; ++i)
        s += words[d.roll(32)];
    s += "&nbsp;<a href=\"/more/" + std::to_string(n) + "\">更多&gt;&gt;</a></p>\n  </div>\n";
    return s;
}

}  // namespace

std::string newspage(size_t bytes)
{
    dice d;
    std::string page = head;
    for (int i = 0; i < 16; ++i)
        page += "  <li><a href=\"/c" + std::to_string(i) + "/\" title=\"" + words[i] + "\">" +
                words[i] + "</a></li>\n";
    page += "</ul></div>\n<div id=\"main\">\n  <div class=\"news-box\">\n    <h2>教育要闻</h2>\n"
            "    <ul id=\"news-left\">\n";
    // Multiplying before dividing keeps the fraction: 30720 bytes give 60 items and 1 MB gives
    // 2048. Below 512 bytes the result is 0, and the loop still makes one item.
    size_t items = bytes * 60 / 30720;
    for (size_t n = 0; n < (items ? items : 1); ++n)
        page += item(d, n);
    page += "    </ul>\n  </div>\n";
    const std::string footer =
        "</div>\n<div id=\"footer\">版权所有 &copy; 省教育信息网 "
        "<script type=\"text/javascript\">document.write(new Date().getFullYear());</script>"
        "</div>\n</body>\n</html>\n";
    // Stops at the first box that reaches the size, so the page is never shorter than asked and
    // filler overshoots by less than one box.
    for (size_t n = 0; page.size() + footer.size() < bytes; ++n)
        page += sidebox(d, n);
    return page + footer;
}
