/*
 * Makes each page on first request and keeps it in a static map keyed by size, deriving the GBK
 * page from the UTF-8 one.
 */
#include "pages.h"

#include <map>

#include "encode.h"
#include "newspage.h"

const std::string &pageof(size_t bytes)
{
    // Map nodes never move, so references handed out earlier survive later insertions.
    static std::map<size_t, std::string> made;
    auto it = made.find(bytes);
    if (it == made.end())
        it = made.emplace(bytes, newspage(bytes)).first;
    return it->second;
}

const std::string &gbkpageof(size_t bytes)
{
    static std::map<size_t, std::string> made;
    auto it = made.find(bytes);
    if (it == made.end()) {
        std::string text = pageof(bytes);
        // Changes a copy, so the declared charset matches the new bytes.
        text.replace(text.find("charset=utf-8"), 13, "charset=gbk");
        it = made.emplace(bytes, encode(text, "GBK")).first;
    }
    return it->second;
}

std::string sizename(size_t bytes)
{
    return bytes >= mb1 ? std::to_string(bytes / mb1) + "MB" : std::to_string(bytes / 1024) + "KB";
}
