// Owning pointers for the C libraries' handles: each one is freed by its
// library's own function, on every path.
#pragma once

#include <memory>

#include <curl/curl.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

// The deleter: the library's function that frees the handle.
template <auto fn>
struct freewith {
    template <typename T>
    void operator()(T *p) const { fn(p); }
};

using curlptr = std::unique_ptr<CURL, freewith<curl_easy_cleanup>>;
using curllistptr = std::unique_ptr<curl_slist, freewith<curl_slist_free_all>>;

using xmldocptr = std::unique_ptr<xmlDoc, freewith<xmlFreeDoc>>;
using xmlnodeptr = std::unique_ptr<xmlNode, freewith<xmlFreeNode>>;  // one not yet in a document's tree
using xpathcompptr = std::unique_ptr<xmlXPathCompExpr, freewith<xmlXPathFreeCompExpr>>;
using xpathctxptr = std::unique_ptr<xmlXPathContext, freewith<xmlXPathFreeContext>>;
using xpathobjptr = std::unique_ptr<xmlXPathObject, freewith<xmlXPathFreeObject>>;
// A text that libxml2 made (xmlFree is a variable, not a function).
inline void freexmltext(xmlChar *text) { xmlFree(text); }
using xmltextptr = std::unique_ptr<xmlChar, freewith<freexmltext>>;
