#include "services/backend/SandboxCredential.h"

#include <nlohmann/json.hpp>

namespace services::backend {
namespace {

bool Base64UrlDecode(const std::string& in, std::string& out) {
    out.clear();
    unsigned int buffer = 0;
    int bits = 0;
    for (char ch : in) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '-' || ch == '+') v = 62;
        else if (ch == '_' || ch == '/') v = 63;
        else if (ch == '=') break;
        else return false;
        buffer = (buffer << 6) | static_cast<unsigned int>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return true;
}

bool FromClaims(const std::string& text, SandboxIdentity& out) {
    const auto claims = nlohmann::json::parse(text, nullptr, false);
    if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string()) return false;
    out.providerUserId = claims["sub"].get<std::string>();
    out.name = claims.contains("name") && claims["name"].is_string() ? claims["name"].get<std::string>() : "";
    return !out.providerUserId.empty();
}

}  // namespace

bool ReadSandboxCredential(const AuthCredential& credential, SandboxIdentity& out) {
    const std::string& access = credential.accessToken;
    if (access.rfind("sandbox:", 0) == 0) {
        const std::string rest = access.substr(8);
        const auto colon = rest.find(':');
        out.providerUserId = rest.substr(0, colon);
        out.name = colon == std::string::npos ? "" : rest.substr(colon + 1);
        return !out.providerUserId.empty();
    }
    const std::string& id = credential.idToken;
    if (id.empty()) return false;
    if (FromClaims(id, out)) return true;
    const auto dot1 = id.find('.');
    const auto dot2 = dot1 == std::string::npos ? dot1 : id.find('.', dot1 + 1);
    if (dot2 == std::string::npos) return false;
    std::string payload;
    return Base64UrlDecode(id.substr(dot1 + 1, dot2 - dot1 - 1), payload) && FromClaims(payload, out);
}

}  // namespace services::backend
