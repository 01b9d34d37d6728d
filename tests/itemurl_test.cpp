#include <string>

#include <gtest/gtest.h>

#include "itemurl.h"

namespace {

TEST(itemurl, resolvesLinksAsABrowserDoes)
{
    const std::string root = "http://www.example.com";
    struct {
        const char *link;
        std::string address;
    } cases[] = {
        // what the site carries: the root followed by the link
        {"/n/2026/1201/c1234a5678/page.htm", root + "/n/2026/1201/c1234a5678/page.htm"},
        {"/a.html?id=7#top", root + "/a.html?id=7#top"},
        {"n/1.html", root + "/n/1.html"},
        {"", root + "/"},
        {"http://other.example.org/3.html", "http://other.example.org/3.html"},
        {"https://other.example.org/a?b=1", "https://other.example.org/a?b=1"},
        {"//cdn.example.org/x.html", "http://cdn.example.org/x.html"},
        {"/a b.html", root + "/a%20b.html"},
        {"/新闻/1.html", root + "/%E6%96%B0%E9%97%BB/1.html"},
        {"/a?q=新 闻", root + "/a?q=%E6%96%B0%20%E9%97%BB"},
        {"  /a.html \n", root + "/a.html"},
        {"/a\n/b.html", root + "/a/b.html"},
        {"https://例子.com/x", "https://%E4%BE%8B%E5%AD%90.com/x"},
        {"https://%E4%BE%8B.com/", "https://%E4%BE%8B.com/"},
        // a host that decodes to bytes no address may hold raw
        {"https://\x8B\x8B.example.org/a.html", "https://%8B%8B.example.org/a.html"},
        {"https://a%7Fb%C2%9B.com/", "https://a%7Fb%C2%9B.com/"},
        // nothing but http and https is opened
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"mailto:news@example.com", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com/a", ""},
        {"data:text/html,hi", ""},
        {"http://", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemurl(root, c.link), c.address) << "link: " << c.link;
}

TEST(itemurl, keepsThePortOfTheRoot)
{
    EXPECT_EQ(itemurl("https://www.example.com:8443", "/x.html"),
              "https://www.example.com:8443/x.html");
    EXPECT_EQ(itemurl("http://127.0.0.1:8080", "/x.html"), "http://127.0.0.1:8080/x.html");
}

}  // namespace
