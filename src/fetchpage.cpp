#include "fetchpage.h"

#include <chrono>
#include <stdexcept>

#include "config.h"
#include "decodepage.h"
#include "handles.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr size_t maxpage = size_t(maxpagemib) << 20;

// The body as it arrives, and whether it went past the limits.
struct transfer {
    std::string body;
    steady::time_point deadline;
    bool toolarge = false;
    bool toolong = false;
};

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

}  // namespace

std::string fetchpage()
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
    t.deadline = steady::now() + std::chrono::seconds(fetchtimeout);
    char reason[CURL_ERROR_SIZE] = "";
    CURL *c = curl.get();
    setopt(c, CURLOPT_URL, eduurl);
    setopt(c, CURLOPT_HTTPHEADER, requestheaders.get());
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85 named protocols by text
    setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    setopt(c, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    setopt(c, CURLOPT_MAXREDIRS, maxredirects);
    setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever this libcurl can inflate
    setopt(c, CURLOPT_CONNECTTIMEOUT, connecttimeout);
    setopt(c, CURLOPT_TIMEOUT, fetchtimeout);
    setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A Content-Length past the limit fails the fetch before any body is read.
    setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxpage));
#if defined(_WIN32) && LIBCURL_VERSION_NUM >= 0x074600  // 7.70 brought best effort
    // Windows' TLS (Schannel) refuses the certificate when its revocation
    // servers cannot be reached, as behind many school and office firewalls,
    // and that failure would end the watcher for good. Like the browsers,
    // carry on then; the chain and the host name are still checked, and a
    // certificate known to be revoked is still refused.
    setopt(c, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
#endif
    setopt(c, CURLOPT_WRITEFUNCTION, keepbody);
    setopt(c, CURLOPT_WRITEDATA, &t);
    setopt(c, CURLOPT_XFERINFOFUNCTION, checkclock);
    setopt(c, CURLOPT_XFERINFODATA, &t);
    setopt(c, CURLOPT_NOPROGRESS, 0L);
    setopt(c, CURLOPT_ERRORBUFFER, reason);

    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        std::string why = curl_easy_strerror(rc);
        if (t.toolarge || rc == CURLE_FILESIZE_EXCEEDED)
            why = "the page is larger than " + std::to_string(maxpagemib) + " MiB";
        else if (t.toolong)
            why = "no whole page within " + std::to_string(fetchtimeout) + " seconds";
        else if (reason[0] != '\0')
            why += std::string(" (") + reason + ")";
        throw std::runtime_error(std::string("fetch ") + eduurl + ": " + why);
    }

    const char *contenttype = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contenttype) != CURLE_OK)
        contenttype = nullptr;
    return decodepage(t.body, contenttype ? contenttype : "");
}
