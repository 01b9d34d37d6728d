// Location paths cut into stages (pathstages.h): where they are cut, and
// that the reader, evaluating the stages, selects the nodes that libxml2
// selects with the whole path, in the same order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout.h"
#include "pathstages.h"
#include "readnews.h"

namespace {

using list = std::vector<std::string>;

TEST(pathstages, cutsBeforeEachDescendantStepOfALocationPath)
{
    struct {
        const char *expression;
        list stages;
    } cases[] = {
        {"//table[@class=\"newslist\"]//tr[td[@class=\"date\"]]",
         {"//table[@class=\"newslist\"]", ".//tr[td[@class=\"date\"]]"}},
        {"//div[@class='a//b']//li[a]/a", {"//div[@class='a//b']", ".//li[a]/a"}},
        {"/html/body//ul[@id=\"x\"]//li", {"/html/body", ".//ul[@id=\"x\"]", ".//li"}},
        {"//ul[@id=\"x\"]/descendant::li/a", {"//ul[@id=\"x\"]", "./descendant::li/a"}},
        {"//div[contains(concat(\" \", normalize-space(@class), \" \"), \" list \")]//li",
         {"//div[contains(concat(\" \", normalize-space(@class), \" \"), \" list \")]", ".//li"}},
        {"//ul//text()", {"//ul", ".//text()"}},
        {"//ul//@href", {"//ul", ".//@href"}},
        {"td[1]//a", {"td[1]", ".//a"}},
        // A first stage of the context node alone is none.
        {".//span//a", {".//span", ".//a"}},
        // Nothing to cut, or a form that is evaluated whole.
        {".//span", {}},
        {"//*[@id=\"news-left\"]/li/a[@title]", {}},
        {"//ul//li/..", {}},
        {"//ul//li/following-sibling::li", {}},
        {"//ul/descendant::li[1]", {}},
        {"//ul//.", {}},
        {"(//ul)[1]//li", {}},
        {"//ul//li | //ol//li", {}},
        {"count(//ul//li)", {}},
        {"//ul//li[1] = 1", {}},
        {"normalize-space(td[2])", {}},
        {"/", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pathstages(c.expression), c.stages) << c.expression;
}

// A page of lists in lists, tables with and without tbody, and attributes:
// what nests is where a path's stages meet the same nodes again.
const char page[] = R"(<!DOCTYPE html><html><head><title>t</title></head><body>
<div class="list" id="main">
  <ul><li><a href="/1">一</a><span>2026-12-01</span>
        <div class="list"><ul><li><a href="/2">二</a></li><li><a href="/3">三</a></li></ul></div></li>
      <li><a href="/4">四</a><span>2026-12-04</span></li>
      <li><a href="/5">五</a></li></ul>
  <div class="list x"><ul><li><a href="/6">六</a></li></ul>
    <div><div class="list"><ul><li><a href="/7">七</a><ul><li><a href="/8">八</a></li></ul></li></ul></div></div></div>
</div>
<table class="newslist"><tbody><tr><td><a href="/9">九</a></td><td>2026-12-09</td></tr>
  <tr><td><table class="newslist"><tr><td><a href="/10">十</a></td></tr></table></td><td>d</td></tr></tbody></table>
<div class="list"><p><a href="/11">十一</a></p></div>
</body></html>)";

// Each node that a path selects, by its kind, name and place in the page.
constexpr char whereitis[] =
    "concat(name(), '@', count(preceding::node()), '/', count(ancestor::node()), '=', string(.))";

list selected(const layout &columns)
{
    list nodes;
    for (const newsitem &item : readnews(page, columns).items)
        nodes.push_back(item.title);
    return nodes;
}

TEST(pathstages, theStagesSelectWhatTheWholePathSelectsInPageOrder)
{
    const char *paths[] = {
        "//div[@class=\"list\"]//li",
        "//div[@class=\"list\"]//li[1]",
        "//div[@class=\"list\"]//li[last()]/a",
        "//div[contains(concat(\" \", normalize-space(@class), \" \"), \" list \")]//li[span]",
        "//div//div//a",
        "//div[@class=\"list\"]//li/a/@href",
        "//div[@class=\"list\"]//@href",
        "//div[@class=\"list\"]/descendant::li",
        "/html/body//ul//li[position() < 3]",
        "//div[@class=\"list\"]//li//text()",
        "//*[@id=\"main\"]//ul/li[span]",
        "//table[@class=\"newslist\"]//tr[td[2]]",
        "//table//tr/td[1]//a",
        "//ul//li//ul//li",
    };
    for (const char *path : paths) {
        layout staged = compilelayout(path, whereitis, "''", "''");
        ASSERT_FALSE(staged.items.stages.empty()) << path;
        layout whole = compilelayout(path, whereitis, "''", "''");
        whole.items.stages.clear();
        list expected = selected(whole);
        EXPECT_FALSE(expected.empty()) << path;
        EXPECT_EQ(selected(staged), expected) << path;
    }
}

TEST(pathstages, aTitleOrDateReadInStagesIsTheFirstNodeInPageOrder)
{
    layout staged = compilelayout("//div[@id=\"main\"]/ul/li", ".//ul//a", "''", "''");
    ASSERT_FALSE(staged.title.stages.empty());
    layout whole = compilelayout("//div[@id=\"main\"]/ul/li", ".//ul//a", "''", "''");
    whole.title.stages.clear();
    EXPECT_EQ(selected(staged), (list{"二"}));
    EXPECT_EQ(selected(whole), (list{"二"}));
}

}  // namespace
