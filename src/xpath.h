// libxml2's XPath engine: a context that keeps its errors, and compiling one
// expression of the layout.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "handles.h"

// The last error libxml2's XPath engine reported to the context, kept for
// the message of a failure. Complaints are never printed.
struct xpatherror {
    std::string message;
};

#if LIBXML_VERSION >= 21200
inline void keepxpatherror(void *kept, const xmlError *error)
#else
inline void keepxpatherror(void *kept, xmlErrorPtr error)
#endif
{
    std::string &message = static_cast<xpatherror *>(kept)->message;
    message = error && error->message ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
}

// A context on doc (may be null) whose errors go to `kept`.
inline xpathctxptr xpathcontext(xmlDoc *doc, xpatherror &kept)
{
    xpathctxptr context(xmlXPathNewContext(doc));
    if (!context)
        throw std::runtime_error("read page: out of memory");
#if LIBXML_VERSION >= 21300
    xmlXPathSetErrorHandler(context.get(), keepxpatherror, &kept);
#else
    context->error = keepxpatherror;
    context->userData = &kept;
#endif
    return context;
}

// The expression compiled; throws, naming the setting it comes from, if it
// is no XPath 1.0 expression.
inline xpathcompptr compilexpath(const char *setting, const char *expression)
{
    xpatherror kept;
    xpathctxptr context = xpathcontext(nullptr, kept);
    xpathcompptr compiled(xmlXPathCtxtCompile(context.get(), reinterpret_cast<const xmlChar *>(expression)));
    if (!compiled)
        throw std::runtime_error(std::string(setting) + " is no XPath expression libxml2 reads (" +
                                 (kept.message.empty() ? "no reason given" : kept.message) +
                                 "): " + expression);
    return compiled;
}
