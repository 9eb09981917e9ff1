#include "tools/artgen/PackedPage.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/render/MipFilter.h"
#include "engine/render/PackedImage.h"

namespace artgen {

namespace {

// `name` is `prefix` + one digit + `rest`, with `rest` one of `rests`; the digit or -1.
int DigitAfter(std::string_view name, std::string_view prefix, std::initializer_list<std::string_view> rests) {
    if (name.size() < prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return -1;
    const char d = name[prefix.size()];
    if (d < '0' || d > '9') return -1;
    const std::string_view rest = name.substr(prefix.size() + 1);
    for (std::string_view r : rests)
        if (rest == r) return d - '0';
    return -1;
}

// "_" + one digit, optionally followed by "_old".
bool ColourSuffix(std::string_view rest) {
    if (rest.size() < 2 || rest[0] != '_' || rest[1] < '0' || rest[1] > '9') return false;
    return rest.size() == 2 || rest.substr(2) == "_old";
}

}  // namespace

int WorldOfSprite(const std::string& name) {
    const std::string_view n = name;
    // elem{w}_..., Place_{w}
    if (n.size() > 6 && n.substr(0, 4) == "elem" && n[4] >= '0' && n[4] <= '9' && n[5] == '_') return n[4] - '0';
    if (const int w = DigitAfter(n, "Place_", {""}); w >= 0) return w;
    // Counter icons: hit_campaign{w+1}_c, hitBig_campaign{w+1}_c[_old], and hitBig{c}[_old] for world 0.
    for (std::string_view prefix : {"hit_campaign", "hitBig_campaign"})
        if (n.size() > prefix.size() + 1 && n.substr(0, prefix.size()) == prefix) {
            const char d = n[prefix.size()];
            if (d >= '1' && d <= '9' && ColourSuffix(n.substr(prefix.size() + 1))) return d - '1';
        }
    if (DigitAfter(n, "hitBig", {"", "_old"}) >= 0) return 0;
    return -1;
}

std::string LanguageOfSprite(const std::string& name) {
    for (const char* language : {"eng", "spa"})
        if (name.rfind(std::string("fx_move_") + language + "_", 0) == 0) return language;
    return "";
}

bool WritePackedPage(cairo_surface_t* sheet, const std::filesystem::path& file, std::string& error,
                     const std::filesystem::path& halfFile) {
    cairo_surface_flush(sheet);
    const int w = cairo_image_surface_get_width(sheet), h = cairo_image_surface_get_height(sheet);
    const int stride = cairo_image_surface_get_stride(sheet);
    const unsigned char* data = cairo_image_surface_get_data(sheet);
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            out[0] = static_cast<std::uint8_t>((((p >> 16) & 0xff) * 255 + a / 2) / a);
            out[1] = static_cast<std::uint8_t>((((p >> 8) & 0xff) * 255 + a / 2) / a);
            out[2] = static_cast<std::uint8_t>(((p & 0xff) * 255 + a / 2) / a);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    // Level 19 rather than 17: the half-size copies grew the shipped assets
    // by 3 MB and this takes a tenth of that back, for a few seconds more of
    // the asset build; decoding speed is the same.
    constexpr int kLevel = 19;
    if (!engine::PackedImage::Write(file, w, h, rgba.data(), error, kLevel)) {
        error = "cannot write " + file.string() + ": " + error;
        return false;
    }
    if (halfFile.empty()) return true;
    const int hw = engine::MipFilter::HalfSide(w), hh = engine::MipFilter::HalfSide(h);
    std::vector<std::uint8_t> half(static_cast<size_t>(hw) * hh * 4);
    engine::MipFilter::Halve(rgba.data(), w, h, half.data());
    if (!engine::PackedImage::Write(halfFile, hw, hh, half.data(), error, kLevel)) {
        error = "cannot write " + halfFile.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace artgen
