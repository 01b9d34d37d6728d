#include "fetchpage.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <stdexcept>

#include "config.h"
#include "decodepage.h"
#include "handles.h"
#include "markuptext.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr size_t maxpage = size_t(maxpagemib) << 20;

// The response as it arrives, and whether it went past the limits.
struct transfer {
    CURL *curl = nullptr;
    std::string body;
    steady::time_point deadline;
    bool toolarge = false;
    bool toolong = false;
    std::optional<std::string> location;  // the response's first Location
    bool longer = false;  // its Content-Length is past the limit
    bool redirect = false;  // it is a redirect, whose body is not read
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
    if (nocaseat(line, 0, "http/")) {
        t.location.reset();  // the status line of another response
        t.longer = false;
    } else if (nocaseat(line, 0, "location:") && !t.location) {
        try {
            t.location = std::string(headervalue(line, 9));
        } catch (...) {
            return 0;  // out of memory: the fetch fails
        }
    } else if (nocaseat(line, 0, "content-length:")) {
        t.longer = t.longer || pastlimit(headervalue(line, 15));
    } else if (line == "\r\n" || line == "\n") {
        long status = 0;
        if (curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
            status = 0;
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
        t.body.append(data, n);
        return n;
    } catch (...) {
        return 0;
    }
}

// Where a redirect from `from` to `location` leads, as curl itself resolves
// it; "" if it cannot be resolved.
std::string redirecttarget(const std::string &from, const std::string &location)
{
    curlurlptr url(curl_url());
    char *part = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, location.c_str(),
                     CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_URL, &part, 0) != CURLUE_OK)
        return "";
    curlstrptr resolved(part);
    return resolved.get();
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

fetchedpage fetchpage()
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

    std::string url = eduurl;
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
        reason[0] = '\0';

        CURLcode rc = curl_easy_perform(c);
        if (t.redirect) {
            std::string next = redirecttarget(url, *t.location);
            if (next.empty())
                fail("a redirect from " + url + " to an address that cannot be read");
            if (!nocaseat(next, 0, "http://") && !nocaseat(next, 0, "https://"))
                fail("a redirect to " + next + ", which is not an http or https address");
            if (redirects == maxredirects)
                fail("more than " + std::to_string(maxredirects) + " redirects");
            url = next;
            continue;
        }
        if (rc != CURLE_OK) {
            std::string why = curl_easy_strerror(rc);
            if (t.toolarge)
                why = "the page is larger than " + std::to_string(maxpagemib) + " MiB";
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
    const char *effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || !effective)
        effective = url.c_str();
    std::string address = effective;
    return {decodepage(t.body, contenttype ? contenttype : ""), address};
}
