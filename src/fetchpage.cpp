#include "fetchpage.h"

#include <stdexcept>

#include "config.h"
#include "decodepage.h"
#include "handles.h"

namespace {

size_t keepbody(char *data, size_t size, size_t count, void *body)
{
    try {
        static_cast<std::string *>(body)->append(data, size * count);
        return size * count;
    } catch (...) {
        return 0;  // curl then stops the transfer with a write error
    }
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

    std::string body;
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
#if defined(_WIN32) && LIBCURL_VERSION_NUM >= 0x074600  // 7.70 brought best effort
    // Windows' TLS (Schannel) refuses the certificate when its revocation
    // servers cannot be reached, as behind many school and office firewalls,
    // and that failure would end the watcher for good. Like the browsers,
    // carry on then; the chain and the host name are still checked, and a
    // certificate known to be revoked is still refused.
    setopt(c, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
#endif
    setopt(c, CURLOPT_WRITEFUNCTION, keepbody);
    setopt(c, CURLOPT_WRITEDATA, &body);
    setopt(c, CURLOPT_ERRORBUFFER, reason);

    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        std::string why = curl_easy_strerror(rc);
        if (reason[0] != '\0')
            why += std::string(" (") + reason + ")";
        throw std::runtime_error(std::string("fetch ") + eduurl + ": " + why);
    }

    const char *contenttype = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contenttype) != CURLE_OK)
        contenttype = nullptr;
    return decodepage(body, contenttype ? contenttype : "");
}
