/*
 * Converts UTF-8 text to a named charset through iconv, throwing std::runtime_error if it cannot.
 */
#include "encode.h"

#include <stdexcept>

#include <iconv.h>

std::string encode(const std::string &utf8, const char *to)
{
    iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no iconv for ") + to);
    // Four output bytes per input byte, and 16 spare.
    std::string out(utf8.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t inleft = utf8.size();
    char *o = out.data();
    size_t oleft = out.size();
    size_t rc = iconv(cd, &in, &inleft, &o, &oleft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        throw std::runtime_error(std::string("cannot encode in ") + to);
    // oleft is the room iconv left unused.
    out.resize(out.size() - oleft);
    return out;
}
