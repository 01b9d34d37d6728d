// Any body, sent with any Content-Type or with none. The input's first line
// is the Content-Type value and the rest the body; an input without a line
// feed is a body sent with no Content-Type at all.
//
// Whatever the bytes and the label, the text is well-formed UTF-8; a body
// that is well-formed UTF-8 and sent as UTF-8 comes back as it is, less a
// byte-order mark; and the page's <meta>, however late in its head, names an
// encoding or nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "decodepage.h"
#include "encodinglabel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    size_t eol = input.find('\n');
    std::string_view contenttype = eol == input.npos ? "" : input.substr(0, eol);
    std::string_view body = eol == input.npos ? input : input.substr(eol + 1);

    std::string text = decodepage(body, contenttype);
    require(isutf8(text), "decoded text that is not well-formed UTF-8", text);

    if (encodingforlabel(charsetparam(contenttype)) == "UTF-8" && isutf8(body)) {
        std::string_view unmarked = body.substr(0, 3) == "\xEF\xBB\xBF" ? body.substr(3) : body;
        require(text == unmarked, "UTF-8 text that did not come back as it was", text);
    }

    std::string meta = metacharset(body);
    require(meta.empty() || encodingforlabel(meta) == meta, "a meta that names no encoding",
            meta);
    require(meta != "UTF-16LE" && meta != "UTF-16BE", "a page in ASCII that says it is UTF-16",
            meta);
    return 0;
}
