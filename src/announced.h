// What the watcher remembers from pass to pass: the titles it has announced,
// kept as their SHA-256 digests. A title of any length takes 32 bytes, and a
// title is found again only by its exact bytes.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "titledigest.h"

class announced {
public:
    bool has(std::string_view title) const { return digests_.count(digestof(title)) != 0; }
    void add(std::string_view title) { digests_.insert(digestof(title)); }
    std::size_t size() const { return digests_.size(); }

private:
    // The digest's bytes are already as good as random: its first bytes
    // are the bucket.
    struct firstbytes {
        std::size_t operator()(const titledigest &d) const noexcept
        {
            std::size_t h;
            std::memcpy(&h, d.data(), sizeof h);
            return h;
        }
    };
    std::unordered_set<titledigest, firstbytes> digests_;
};
