// The fetch as a server sees it: where the built watcher goes when a redirect
// names an address in the ways a browser forgives, what it says of headers
// too large, and that its one line on standard error is safe for a terminal
// whatever the server sent.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "httpserver.h"
#include "newspages.h"
#include "watcher.h"

namespace {

using list = std::vector<std::string>;

const std::string port = std::to_string(PORT);
const std::string root = "http://127.0.0.1:" + port;
const std::string emptypage = "newswatch: read page: the page is empty\n";
const std::string fffd = "\xEF\xBF\xBD";

// A page whose one matching item links to a relative address, so that the
// page it opens shows the address the page came from.
const std::string relative = column(item("高职", "d", "a.html"));

// The request line and the Host header of a request.
std::string requestline(const request &q)
{
    return q.head.substr(0, q.head.find("\r\n"));
}

std::string host(const request &q)
{
    size_t at = q.head.find("\r\nHost: ");
    if (at == std::string::npos)
        return "";
    at += 8;
    return q.head.substr(at, q.head.find("\r\n", at) - at);
}

TEST(fetch, followsARedirectWhereChromiumGoes)
{
    // Each Location as headless Chromium follows it from this server's root
    // (the request it then makes, and the host it makes it to).
    struct {
        const char *name;
        std::string location, request, host, opened;
    } cases[] = {
        {"a tab inside the path", "/fin\tal/x", "GET /final/x HTTP/1.1", "127.0.0.1:" + port,
         root + "/final/a.html"},
        {"http: with no slash, on an http page", "http:final/y", "GET /final/y HTTP/1.1",
         "127.0.0.1:" + port, root + "/final/a.html"},
        {"http: with one slash: a path on the same host", "http:/localhost:" + port + "/x",
         "GET /localhost:" + port + "/x HTTP/1.1", "127.0.0.1:" + port,
         root + "/localhost:" + port + "/a.html"},
        {"backslashes: another host", "\\\\localhost:" + port + "\\path\\x",
         "GET /path/x HTTP/1.1", "localhost:" + port,
         "http://localhost:" + port + "/path/a.html"},
        {"a control before it, DEL after it", " \x01/a/b\x7F", "GET /a/b%7F HTTP/1.1",
         "127.0.0.1:" + port, root + "/a/a.html"},
        {"bytes that are not UTF-8, each percent-encoded", "/a\xFF" "b/\xC2\x9B",
         "GET /a%FFb/%C2%9B HTTP/1.1", "127.0.0.1:" + port, root + "/a%FFb/a.html"},
        {"a host in upper case and Chinese text", "//LOCALHOST:" + port + "/新闻/x",
         "GET /%E6%96%B0%E9%97%BB/x HTTP/1.1", "localhost:" + port,
         "http://localhost:" + port + "/%E6%96%B0%E9%97%BB/a.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {response(302, {{"Location", c.location}}, ""), page(relative)});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "d  高职\n\n");
        EXPECT_EQ(w.opened(), list{c.opened});
        EXPECT_EQ(r.err, emptypage);
        std::vector<request> requests = server.requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requestline(requests[1]), c.request);
        EXPECT_EQ(host(requests[1]), c.host);
    }
}

TEST(fetch, readsARedirectWithAnEmptyLocationAsThePage)
{
    // As Chromium: an empty Location names nothing, and the redirect is
    // shown as the page it is.
    httpserver server(PORT, {response(302, {{"Location", ""}}, relative)});
    watcher w(WATCHER);
    outcome r = w.finish();
    EXPECT_EQ(r.out, "d  高职\n\n");
    EXPECT_EQ(w.opened(), list{root + "/a.html"});
    EXPECT_EQ(r.err, emptypage);
    EXPECT_EQ(server.requests().size(), 2u);
}

// Whether the text holds nothing a terminal acts on but the line break that
// ends it: no other C0 control, DEL, C1 control (as UTF-8 or as a bare
// byte), bidi embedding, override or isolate, and no byte that is not part
// of well-formed UTF-8.
testing::AssertionResult terminalsafe(const std::string &text)
{
    auto bad = [&](size_t at, const char *what) {
        return testing::AssertionFailure() << what << " at byte " << at << " of " << text;
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        if (c == '\n')
            return i + 1 == text.size() ? testing::AssertionSuccess() : bad(i, "a line break");
        if (c < 0x20 || c == 0x7F)
            return bad(i, "a control");
        size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return bad(i, "a byte that is not UTF-8");
        unsigned code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            unsigned char more = text[i + k];
            if ((more & 0xC0) != 0x80)
                return bad(i, "a byte that is not UTF-8");
            code = code << 6 | (more & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return bad(i, "a byte that is not UTF-8");
        if (code >= 0x80 && code <= 0x9F)
            return bad(i, "a C1 control");
        if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))
            return bad(i, "a bidi control");
        i += length;
    }
    return testing::AssertionFailure() << "no line break at the end of " << text;
}

TEST(fetch, showsWhatAServerSentOnlyAsTerminalSafeText)
{
    // A Location that the watcher names in its one line: CSI as a C1 control,
    // a right-to-left override, an escape and bytes that are not UTF-8 reach
    // the terminal as U+FFFD, on one line.
    const std::string prefix = "newswatch: fetch " + root + ": ";
    struct {
        const char *name;
        std::string location, err;
    } cases[] = {
        {"a host that cannot be",
         "http://\xC2\x9B" "31m\xE2\x80\xAE" "evil\xFF\x1B[2J/",
         prefix + "a redirect from " + root + "/ to \"http://" + fffd + "31m" + fffd + "evil" +
             fffd + fffd + "[2J/\", an address that cannot be read\n"},
        {"another scheme", "ftp://\xC2\x9B" "31m\xE2\x80\xAE\xFF/",
         prefix + "a redirect from " + root + "/ to \"ftp://" + fffd + "31m" + fffd + fffd +
             "/\", an address that cannot be read\n"},
        {"another scheme, with a path", "ftp://x/\xC2\x9B" "31m\xE2\x80\xAE\xFF\x1B[2J",
         prefix + "a redirect to ftp://x/%C2%9B31m%E2%80%AE%FF%1B[2J, which is not an http or "
                  "https address\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {response(302, {{"Location", c.location}}, "")});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exitstatus, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(terminalsafe(r.err));
    }
}

TEST(fetch, saysSoWhenAResponsesHeadersAreTooLarge)
{
    // libcurl reads a header line of up to 100 KiB, and the watcher takes
    // 200 KiB of headers in all; past either the fetch fails with a line
    // that says so, on a page as on a redirect.
    auto withheaders = [](const std::string &status, const std::vector<size_t> &lines,
                          const std::string &rest) {
        std::string raw = "HTTP/1.1 " + status + "\r\n";
        for (size_t i = 0; i < lines.size(); ++i)
            raw += "X-Filler-" + std::to_string(i) + ": " + std::string(lines[i], 'a') + "\r\n";
        return reply{raw + rest};
    };
    const std::string body = "Content-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(relative.size()) + "\r\n\r\n" + relative;
    const std::string toredirect = "Location: /next\r\nContent-Length: 0\r\n\r\n";
    const std::string fail = "newswatch: fetch " + root + ": ";
    const std::string longline =
        fail + "a line of the response's headers is longer than 100 KiB, the most libcurl reads\n";
    const std::string large = fail + "the response's headers are larger than 200 KiB\n";
    const std::string read = "d  高职\n\n";
    struct {
        const char *name;
        std::vector<reply> script;
        std::string out, err;
    } cases[] = {
        {"two lines of 95 KiB, read", {withheaders("200 OK", {95 << 10, 95 << 10}, body)}, read,
         emptypage},
        {"a line of 200 KB", {withheaders("200 OK", {200000}, body)}, "", longline},
        {"a status line of 200 KB", {{"HTTP/1.1 200 " + std::string(200000, 'x') + "\r\n" + body}},
         "", longline},
        {"a 100 Continue, then a status line of 200 KB",
         {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 " + std::string(200000, 'x') + "\r\n" + body}},
         "", longline},
        {"a line of 200 KB in a redirect", {withheaders("302 Found", {200000}, toredirect)}, "",
         longline},
        {"three lines of 95 KiB", {withheaders("200 OK", {95 << 10, 95 << 10, 95 << 10}, body)},
         "", large},
        {"400 lines of 1000 bytes in a redirect",
         {withheaders("302 Found", std::vector<size_t>(400, 1000), toredirect)}, "", large},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<reply> script = c.script;
        script.push_back(page(relative));
        httpserver server(PORT, script);
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exitstatus, 1);
    }
}

}  // namespace
