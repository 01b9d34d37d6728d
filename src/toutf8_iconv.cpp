// Decoding with iconv, as the C library provides it.
#include "toutf8.h"

#include <cerrno>
#include <memory>
#include <type_traits>

#include <iconv.h>

#include "utf8.h"

namespace {

struct iconvcloser {
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using iconvptr = std::unique_ptr<std::remove_pointer_t<iconv_t>, iconvcloser>;

// iconv's names where they differ from the WHATWG ones, or where the WHATWG
// encoding is a superset of what iconv calls by the same name.
const char *iconvname(const std::string &encoding)
{
    static const struct {
        const char *whatwg, *iconv;
    } renames[] = {
        {"GBK", "GB18030"},  // the WHATWG GBK decoder is the gb18030 one
        {"Big5", "BIG5-HKSCS"},
        {"Shift_JIS", "WINDOWS-31J"},
        {"EUC-KR", "CP949"},
        {"ISO-8859-8-I", "ISO-8859-8"},
        {"x-mac-cyrillic", "MAC-CYRILLIC"},
    };
    for (const auto &r : renames)
        if (encoding == r.whatwg)
            return r.iconv;
    return encoding.c_str();
}

}  // namespace

std::optional<std::string> toutf8(std::string_view bytes, const std::string &encoding)
{
    iconv_t opened = iconv_open("UTF-8", iconvname(encoding));
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    iconvptr cd(opened);

    std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
    char *in = const_cast<char *>(bytes.data());
    size_t inleft = bytes.size();
    size_t used = 0;
    while (inleft > 0) {
        char *to = out.data() + used;
        size_t toleft = out.size() - used;
        size_t rc = iconv(cd.get(), &in, &inleft, &to, &toleft);
        used = to - out.data();
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG || out.size() - used < sizeof replacementchar) {
            out.resize(out.size() * 2);
            continue;
        }
        // A byte that starts no valid sequence (EILSEQ), or a sequence cut off
        // by the end of the page (EINVAL): put U+FFFD in its place, go on.
        out.replace(used, sizeof replacementchar - 1, replacementchar);
        used += sizeof replacementchar - 1;
        if (errno == EINVAL) {
            inleft = 0;
        } else {
            ++in;
            --inleft;
        }
    }
    out.resize(used);
    return out;
}
