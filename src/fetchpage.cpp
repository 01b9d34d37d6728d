#include "fetchpage.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <stdexcept>

#include "config.h"
#include "handles.h"
#include "itemurl.h"
#include "markuptext.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr size_t maxpage = size_t(maxpagemib) << 20;
constexpr size_t maxheaders = size_t(maxheaderkib) << 10;

// The response as it arrives, and whether it went past the limits.
struct transfer {
    CURL *curl = nullptr;
    std::string body;
    steady::time_point deadline;
    bool toolarge = false;
    bool toolong = false;
    std::optional<std::string> location;  // the response's first Location that names one
    bool longer = false;  // its Content-Length is past the limit
    bool redirect = false;  // it is a redirect, whose body is not read
    size_t headerbytes = 0;  // of the responses to this request, so far
    bool headerslarge = false;  // past maxheaders
    bool headersdone = false;  // the final response's headers have all come
};

// The statuses a browser follows to the Location they name.
bool redirectstatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The value of a header line, without the blanks around it.
std::string_view headervalue(std::string_view line, size_t namelength)
{
    std::string_view value = line.substr(namelength);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' ||
                              value.back() == '\r' || value.back() == '\n'))
        value.remove_suffix(1);
    return value;
}

// Whether a Content-Length value is past the page limit.
bool pastlimit(std::string_view length)
{
    size_t n = 0;
    for (char c : length) {
        if (c < '0' || c > '9')
            return false;  // curl itself refuses it
        if (n > maxpage)
            return true;
        n = n * 10 + size_t(c - '0');
    }
    return n > maxpage;
}

// Each header line of each response, the blank line that ends them
// included. At the end of a redirect's headers the transfer stops, before
// any of its body is read; so does it at the end of a page's headers whose
// Content-Length is past the limit.
size_t seeheader(char *data, size_t size, size_t count, void *into)
{
    transfer &t = *static_cast<transfer *>(into);
    size_t n = size * count;
    std::string_view line(data, n);
    t.headerbytes += n;
    if (t.headerbytes > maxheaders) {
        t.headerslarge = true;
        return 0;
    }
    if (nocaseat(line, 0, "http/")) {
        t.location.reset();  // the status line of another response
        t.longer = false;
        t.headersdone = false;
    } else if (nocaseat(line, 0, "location:") && !t.location) {
        // An empty Location names nothing: a browser takes the first that
        // is not empty, and with none it shows the response itself.
        std::string_view value = headervalue(line, 9);
        try {
            if (!value.empty())
                t.location = std::string(value);
        } catch (...) {
            return 0;  // out of memory: the fetch fails
        }
    } else if (nocaseat(line, 0, "content-length:")) {
        t.longer = t.longer || pastlimit(headervalue(line, 15));
    } else if (line == "\r\n" || line == "\n") {
        long status = 0;
        if (curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
            status = 0;
        t.headersdone = status >= 200;  // not a 100 Continue, which the response follows
        if (t.location && redirectstatus(status)) {
            t.redirect = true;
            return 0;  // curl then stops the transfer with a write error
        }
        if (t.longer && status >= 200) {
            t.toolarge = true;
            return 0;
        }
    }
    return n;
}

size_t keepbody(char *data, size_t size, size_t count, void *into)
{
    transfer &t = *static_cast<transfer *>(into);
    size_t n = size * count;
    if (n > maxpage - t.body.size()) {
        t.toolarge = true;
        return 0;  // curl then stops the transfer with a write error
    }
    try {
        // Room for the whole body at its first bytes where its length is
        // known (compressed, a start), instead of growing by doubling.
        curl_off_t length = -1;
        if (t.body.empty() &&
            curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0 && size_t(length) <= maxpage)
            t.body.reserve(size_t(length));
        t.body.append(data, n);
        return n;
    } catch (...) {
        return 0;
    }
}

// Whether the failure is libcurl refusing a header line longer than it
// takes (CURL_MAX_HTTP_HEADER): it says "out of memory" for it up to 8.5 and
// "too large" from 8.6 on, while the response's headers are still coming.
bool longheaderline(const transfer &t, CURLcode rc)
{
    if (t.headersdone)
        return false;
#if LIBCURL_VERSION_NUM >= 0x080600
    if (rc == CURLE_TOO_LARGE)
        return true;
#endif
    return rc == CURLE_OUT_OF_MEMORY;
}

// Called while the transfer runs, however fast or slowly bytes come in:
// ends it once its time is up, whether or not curl's own limit has fired.
int checkclock(void *of, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    transfer &t = *static_cast<transfer *>(of);
    t.toolong = steady::now() >= t.deadline;
    return t.toolong ? 1 : 0;
}

template <typename T>
void setopt(CURL *curl, CURLoption option, T value)
{
    CURLcode rc = curl_easy_setopt(curl, option, value);
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("fetch: cannot set up the request: ") +
                                 curl_easy_strerror(rc));
}

[[noreturn]] void fail(const std::string &why)
{
    throw std::runtime_error(std::string("fetch ") + eduurl + ": " + why);
}

}  // namespace

fetchedbody fetchpage()
{
    curlptr curl(curl_easy_init());
    if (!curl)
        throw std::runtime_error("fetch: cannot create a libcurl handle");

    curllistptr requestheaders;
    for (const char *h : headers) {
        curl_slist *more = curl_slist_append(requestheaders.get(), h);
        if (!more)
            throw std::runtime_error("fetch: out of memory for the request headers");
        requestheaders.release();
        requestheaders.reset(more);
    }

    transfer t;
    t.curl = curl.get();
    t.deadline = steady::now() + std::chrono::seconds(fetchtimeout);
    char reason[CURL_ERROR_SIZE] = "";
    CURL *c = curl.get();
    setopt(c, CURLOPT_HTTPHEADER, requestheaders.get());
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85 named protocols by text
    setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    setopt(c, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Redirects are followed here, not by curl, which reads a redirect's
    // body to its end, however long, before it follows.
    setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever this libcurl can inflate
    setopt(c, CURLOPT_CONNECTTIMEOUT, connecttimeout);
    setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A Content-Length past the limit fails the fetch before any body is read
    // (seeheader): curl's own check would refuse a redirect that names one.
#if defined(_WIN32) && LIBCURL_VERSION_NUM >= 0x074600  // 7.70 brought best effort
    // Windows' TLS (Schannel) refuses the certificate when its revocation
    // servers cannot be reached, as behind many school and office firewalls,
    // and that failure would end the watcher for good. Like the browsers,
    // carry on then; the chain and the host name are still checked, and a
    // certificate known to be revoked is still refused.
    setopt(c, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
#endif
    setopt(c, CURLOPT_HEADERFUNCTION, seeheader);
    setopt(c, CURLOPT_HEADERDATA, &t);
    setopt(c, CURLOPT_WRITEFUNCTION, keepbody);
    setopt(c, CURLOPT_WRITEDATA, &t);
    setopt(c, CURLOPT_XFERINFOFUNCTION, checkclock);
    setopt(c, CURLOPT_XFERINFODATA, &t);
    setopt(c, CURLOPT_NOPROGRESS, 0L);
    setopt(c, CURLOPT_ERRORBUFFER, reason);

    // Every address is fetched as the URL Standard writes it out, as the
    // browser asks for it; the links are resolved against the last.
    std::optional<std::string> first = resolveurl(eduurl, eduurl);
    if (!first)
        fail("NEWSWATCH_EDUURL is no address");
    std::string url = *first;
    for (long redirects = 0;; ++redirects) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline -
                                                                          steady::now());
        if (left.count() <= 0)
            fail("no whole page within " + std::to_string(fetchtimeout) + " seconds");
        setopt(c, CURLOPT_URL, url.c_str());
        // curl's own clock, set to what is left of the fetch's, may fire a
        // few milliseconds before checkclock sees the time up.
        setopt(c, CURLOPT_TIMEOUT_MS, long(left.count()));
        t.body.clear();
        t.location.reset();
        t.redirect = t.longer = false;
        t.headerbytes = 0;
        t.headerslarge = t.headersdone = false;
        reason[0] = '\0';

        CURLcode rc = curl_easy_perform(c);
        if (t.redirect) {
            // Resolved as a browser resolves it, by the URL Standard: tabs
            // and line breaks dropped, backslashes as slashes, "http:x" and
            // "http:/x" relative to an http address, \\host\x another
            // host.
            std::optional<std::string> next = resolveurl(url, *t.location);
            if (!next)
                fail("a redirect from " + url + " to \"" + *t.location +
                     "\", an address that cannot be read");
            if (next->rfind("http:", 0) != 0 && next->rfind("https:", 0) != 0)
                fail("a redirect to " + *next + ", which is not an http or https address");
            if (redirects == maxredirects)
                fail("more than " + std::to_string(maxredirects) + " redirects");
            url = *next;
            continue;
        }
        if (rc != CURLE_OK) {
            std::string why = curl_easy_strerror(rc);
            if (t.toolarge)
                why = "the page is larger than " + std::to_string(maxpagemib) + " MiB";
            else if (t.headerslarge)
                why = "the response's headers are larger than " + std::to_string(maxheaderkib) +
                      " KiB";
            else if (longheaderline(t, rc))
                why = "a line of the response's headers is longer than " +
                      std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KiB, the most libcurl reads";
            else if (t.toolong || (rc == CURLE_OPERATION_TIMEDOUT &&
                                   steady::now() + std::chrono::seconds(1) >= t.deadline))
                why = "no whole page within " + std::to_string(fetchtimeout) + " seconds";
            else if (reason[0] != '\0')
                why += std::string(" (") + reason + ")";
            fail(why);
        }
        break;
    }

    const char *contenttype = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contenttype) != CURLE_OK)
        contenttype = nullptr;
    return {std::move(t.body), contenttype ? contenttype : "", url};
}
