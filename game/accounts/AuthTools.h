#pragma once
#include <string>

namespace Zanel::Auth {

// Nonces for Sign in with Apple.
class AuthTools {
public:
    AuthTools() = delete;
    // `length` characters of the 64-letter nonce alphabet, from the system's
    // cryptographic random source. Throws std::invalid_argument("Expected
    // nonce to have positive length") when length <= 0, std::runtime_error
    // when the random source fails or the crypto library cannot be opened.
    static std::string GenerateRandomString(int length);
    // SHA-256 of the text's bytes as 64 lowercase hex digits; throws
    // std::runtime_error when the crypto library cannot be opened.
    static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
};

}  // namespace Zanel::Auth
