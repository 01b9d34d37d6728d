// SHA-256 with Windows' own cryptography (CNG, bcrypt.dll), which every
// Windows since Vista has: the Windows build's libcurl speaks TLS through
// Schannel and brings no OpenSSL.
#include "titledigest.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <windows.h>
#include <bcrypt.h>

namespace {

struct algorithmcloser {
    void operator()(void *a) const { BCryptCloseAlgorithmProvider(a, 0); }
};
struct hashcloser {
    void operator()(void *h) const { BCryptDestroyHash(h); }
};

void check(NTSTATUS status, const char *step)
{
    if (!BCRYPT_SUCCESS(status))
        throw std::runtime_error(std::string("record the title: SHA-256 failed in ") + step);
}

}  // namespace

titledigest digestof(std::string_view text)
{
    BCRYPT_ALG_HANDLE opened = nullptr;
    check(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
          "BCryptOpenAlgorithmProvider");
    std::unique_ptr<void, algorithmcloser> algorithm(opened);

    BCRYPT_HASH_HANDLE created = nullptr;
    check(BCryptCreateHash(algorithm.get(), &created, nullptr, 0, nullptr, 0, 0),
          "BCryptCreateHash");
    std::unique_ptr<void, hashcloser> hash(created);

    // BCryptHashData takes at most 4 GiB a call; a title is far shorter.
    std::string_view rest = text;
    do {
        ULONG n = ULONG(rest.size() < 0x40000000 ? rest.size() : 0x40000000);
        check(BCryptHashData(hash.get(), reinterpret_cast<PUCHAR>(const_cast<char *>(rest.data())),
                             n, 0),
              "BCryptHashData");
        rest.remove_prefix(n);
    } while (!rest.empty());

    titledigest digest;
    check(BCryptFinishHash(hash.get(), digest.data(), ULONG(digest.size()), 0),
          "BCryptFinishHash");
    return digest;
}
