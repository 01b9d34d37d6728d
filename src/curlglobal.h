// libcurl's process-wide set-up, held for as long as a program fetches.
#pragma once

#include <stdexcept>

#include <curl/curl.h>

struct curlglobal {
    curlglobal()
    {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("cannot start libcurl");
    }
    ~curlglobal() { curl_global_cleanup(); }
    curlglobal(const curlglobal &) = delete;
    curlglobal &operator=(const curlglobal &) = delete;
};
