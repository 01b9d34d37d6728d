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
        {"#top", root + "/#top"},
        {"../../x.html", root + "/x.html"},
        {"/a/./b/../c.html", root + "/a/c.html"},
        // host names in their ASCII form, lower case, default ports dropped
        {"https://例子.com/x", "https://xn--fsqu00a.com/x"},
        {"https://%E4%BE%8B.com/", "https://xn--fsq.com/"},
        {"HTTP://WWW.Example.COM/A", "http://www.example.com/A"},
        {"//CDN.example.org", "http://cdn.example.org/"},
        {"http://www.example.com:80/x", root + "/x"},
        {"http://127.1/", "http://127.0.0.1/"},
        // backslashes, as sites written on Windows have them, are slashes
        {"\\n\\101.html", root + "/n/101.html"},
        {"\\\\host\\x", "http://host/x"},
        // a scheme of the page's own and no slashes: relative to the page
        {"http:/n/102.html", root + "/n/102.html"},
        {"http:n/102.html", root + "/n/102.html"},
        {"https:www.example.cn/x", "https://www.example.cn/x"},
        // hosts no browser goes to
        {"https://\x8B\x8B.example.org/a.html", ""},
        {"https://a%7Fb%C2%9B.com/", ""},
        {"http://a b/", ""},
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

TEST(itemurl, resolvesAgainstTheBaseGiven)
{
    struct {
        const char *base;
        const char *link;
        const char *address;
    } cases[] = {
        {"http://www.example.com/news/list.html", "2.html", "http://www.example.com/news/2.html"},
        {"http://www.example.com/news/", "http:3.html", "http://www.example.com/news/3.html"},
        // another scheme than the base's: the rest is the host
        {"https://www.example.com/news/", "http:www.example.org/4", "http://www.example.org/4"},
        {"not a base", "/x.html", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemurl(c.base, c.link), c.address) << "base: " << c.base << ", link: " << c.link;
}

TEST(itemurl, encodesTheQueryInThePagesEncoding)
{
    const std::string root = "http://www.example.com";
    struct {
        const char *encoding, *link;
        std::string address;
    } cases[] = {
        {"GBK", "list.asp?lb=高职", root + "/list.asp?lb=%B8%DF%D6%B0"},
        {"GBK", "/新闻/a.asp?lb=高职#锚", root + "/%E6%96%B0%E9%97%BB/a.asp?lb=%B8%DF%D6%B0#%E9%94%9A"},
        {"GBK", "a.asp#锚?lb=高职", root + "/a.asp#%E9%94%9A?lb=%E9%AB%98%E8%81%8C"},
        {"GBK", "?q=高 \"职\"'", root + "/?q=%B8%DF%20%22%D6%B0%22%27"},
        // a pair whose second byte is ASCII keeps it as it is
        {"GBK", "?q=丂", root + "/?q=%81@"},
        {"GBK", "?q=€", root + "/?q=%80"},
        {"gb18030", "?q=€", root + "/?q=%A2%E3"},
        {"gb18030", "?q=😀", root + "/?q=%949%FC6"},
        // what the encoding cannot encode: &#NNNN;, percent-encoded
        {"GBK", "?q=😀", root + "/?q=%26%23128512%3B"},
        {"GBK", "?q=\uE5E5", root + "/?q=%26%2358853%3B"},
        {"Big5", "?lb=高職", root + "/?lb=%B0%AA%C2%BE"},
        {"Big5", "?lb=高职", root + "/?lb=%B0%AA%26%2332844%3B"},
        {"windows-1252", "?q=café", root + "/?q=caf%E9"},
        {"UTF-16LE", "?q=高职", root + "/?q=%E9%AB%98%E8%81%8C"},
        {"UTF-8", "?q=高职", root + "/?q=%E9%AB%98%E8%81%8C"},
        // already percent-encoded, as it stands
        {"GBK", "?q=%E9%AB%98", root + "/?q=%E9%AB%98"},
        // the base's own query, which has no Chinese left
        {"GBK", "", root + "/"},
        {"GBK", "https://例子.com/?q=高", "https://xn--fsqu00a.com/?q=%B8%DF"},
        {"GBK", "javascript:x('?高')", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemurl(root, c.link, c.encoding), c.address)
            << c.encoding << ", link: " << c.link;
}

TEST(itemurl, keepsThePortOfTheRoot)
{
    EXPECT_EQ(itemurl("https://www.example.com:8443", "/x.html"),
              "https://www.example.com:8443/x.html");
    EXPECT_EQ(itemurl("http://127.0.0.1:8080", "/x.html"), "http://127.0.0.1:8080/x.html");
}

}  // namespace
