// Owning pointers for the C libraries' handles: each one is freed by its
// library's own function, on every path.
#pragma once

#include <memory>

#include <curl/curl.h>
#include <libxml/tree.h>

#include "freewith.h"
#include "xpathhandles.h"

using curlptr = std::unique_ptr<CURL, freewith<curl_easy_cleanup>>;
using curllistptr = std::unique_ptr<curl_slist, freewith<curl_slist_free_all>>;

using xmldocptr = std::unique_ptr<xmlDoc, freewith<xmlFreeDoc>>;
