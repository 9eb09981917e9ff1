/*
 * Produces random nonces and their SHA-256 hex form with two functions looked up in libcrypto at
 * run time. Both methods go through one loader, which tries to open the library once per process
 * and hands the same table to later callers. A failed attempt is remembered too, so later calls
 * throw the same error without trying again.
 */
#include "game/accounts/AuthTools.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "engine/platform/SharedLibrary.h"

#ifndef LUCHA_CRYPTO_LIBRARY
#define LUCHA_CRYPTO_LIBRARY "libcrypto.so.3"
#endif

namespace Zanel::Auth {
namespace {

// libcrypto is opened at the first nonce rather than linked: only Sign in
// with Apple asks for one, and most sessions never do.
struct Crypto {
    // The two pointers below lead into this library, so it has to stay open for as long as they
    // are used.
    std::unique_ptr<engine::SharedLibrary> library;
    int (*randBytes)(unsigned char* buffer, int count) = nullptr;
    unsigned char* (*sha256)(const unsigned char* data, std::size_t size, unsigned char* digest) = nullptr;
};
constexpr std::size_t kSha256Bytes = 32;

const Crypto& CryptoLibrary() {
    // Never closed: the library's exit handlers stay its own.
    static std::once_flag once;
    static const Crypto* crypto = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        std::string why;
        auto c = std::make_unique<Crypto>();
        c->library = engine::SharedLibrary::Open(LUCHA_CRYPTO_LIBRARY, why);
        // Ownership is released only when both symbols resolve, so a caller cannot get a
        // half-filled table.
        if (c->library && c->library->Resolve("RAND_bytes", c->randBytes, why) &&
            c->library->Resolve("SHA256", c->sha256, why))
            crypto = c.release();
        else
            failure = "the crypto library " + why;
    });
    if (!crypto) throw std::runtime_error(failure);
    return *crypto;
}

}  // namespace

std::string AuthTools::GenerateRandomString(int length) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    static constexpr std::string_view kCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    static_assert(kCharset.size() == 64);
    std::string result;
    result.reserve(static_cast<std::size_t>(length));
    int remaining = length;
    while (remaining > 0) {
        std::array<unsigned char, 16> bytes{};
        if (CryptoLibrary().randBytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("Unable to generate nonce: the random source failed");
        // Bytes of 64 or more are dropped, which keeps the characters equally likely. About 4 of
        // the 16 pass, so a 32-character nonce takes around eight rounds.
        for (unsigned char b : bytes) {
            if (remaining == 0) break;
            if (b < kCharset.size()) {
                result += kCharset[b];
                --remaining;
            }
        }
    }
    return result;
}

std::string AuthTools::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
    std::array<unsigned char, kSha256Bytes> digest{};
    CryptoLibrary().sha256(reinterpret_cast<const unsigned char*>(rawNonce.data()), rawNonce.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (unsigned char b : digest) {
        // High four bits first: 0x3C gives "3" then "c", and 0x05 keeps its leading zero as "05".
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

}  // namespace Zanel::Auth
