#include "game/accounts/AuthTools.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>
#include <string_view>

namespace Zanel::Auth {

std::string AuthTools::GenerateRandomString(int length) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    static constexpr std::string_view kCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    static_assert(kCharset.size() == 64);
    std::string result;
    result.reserve(static_cast<std::size_t>(length));
    int remaining = length;
    while (remaining > 0) {
        std::array<unsigned char, 16> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("Unable to generate nonce: the random source failed");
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
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(rawNonce.data()), rawNonce.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (unsigned char b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

}  // namespace Zanel::Auth
