// SHA-256 with OpenSSL's libcrypto, which libcurl's TLS already brings to
// every desktop where the watcher runs but Windows.
#include "titledigest.h"

#include <stdexcept>

#include <openssl/evp.h>

titledigest digestof(std::string_view text)
{
    titledigest digest;
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("record the title: libcrypto cannot compute SHA-256");
    return digest;
}
