#include "game/leaderboards/RankingArt.h"

#include <cmath>
#include <vector>

#include "engine/render/SpriteAtlas.h"
#include "game/store/StoreUi.h"

namespace RankingArt {

const engine::Sprite* Sprite(std::string_view name) {
    if (name.empty()) return nullptr;
    static engine::SpriteAtlasPtr campaign = engine::SpriteAtlas::LoadCached("atlas/campaign.json");
    if (campaign)
        if (const engine::Sprite* s = campaign->Find(name)) return s;
    return storeui::Sprite(name);
}

std::shared_ptr<engine::Texture> DefaultPicture() {
    static std::shared_ptr<engine::Texture> picture = [] {
        const engine::Sprite* s = Sprite("ranking_default_picture");
        if (s && s->texture && s->rect.w > 0 && s->rect.h > 0 && s->rect.x + s->rect.w <= s->texture->width() &&
            s->rect.y + s->rect.h <= s->texture->height()) {
            // The whole campaign page is decoded for this one picture; a scene
            // that does not draw the page gets its memory back at once.
            const bool wasResident = s->texture->resident();
            std::vector<std::uint8_t> px(static_cast<size_t>(s->rect.w) * static_cast<size_t>(s->rect.h) * 4);
            // A page that cannot be decoded (reported) leaves the drawn disc.
            if (const std::uint8_t* src = s->texture->pixels()) {
                for (int y = 0; y < s->rect.h; ++y)
                    std::copy_n(src + (static_cast<size_t>(s->rect.y + y) * static_cast<size_t>(s->texture->width()) +
                                       static_cast<size_t>(s->rect.x)) * 4,
                                static_cast<size_t>(s->rect.w) * 4, px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->rect.w) * 4);
                if (wasResident)
                    s->texture->DropUploadedPixels();
                else
                    s->texture->ReleasePixels();
                return engine::Texture::FromRGBA(s->rect.w, s->rect.h, px.data(), "ranking_default_picture");
            }
        }
        constexpr int n = 64;
        std::vector<std::uint8_t> px(n * n * 4, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
                std::uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
                p[0] = p[1] = p[2] = 150;
                p[3] = d < 31 ? 255 : 0;
            }
        return engine::Texture::FromRGBA(n, n, px.data(), "ranking_default_picture");
    }();
    return picture;
}

}  // namespace RankingArt
