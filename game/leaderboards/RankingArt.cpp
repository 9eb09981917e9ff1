#include "game/leaderboards/RankingArt.h"

#include <cmath>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "game/store/StoreUi.h"

namespace RankingArt {
namespace {
constexpr const char* kDefaultPictureFile = "ranking/default_picture.ltx";
}  // namespace

const engine::Sprite* Sprite(std::string_view name) {
    if (name.empty()) return nullptr;
    static engine::SpriteAtlasPtr campaign = engine::SpriteAtlas::LoadCached("atlas/campaign.json");
    if (campaign)
        if (const engine::Sprite* s = campaign->Find(name)) return s;
    return storeui::Sprite(name);
}

std::shared_ptr<engine::Texture> DefaultPicture() {
    static std::shared_ptr<engine::Texture> picture = [] {
        // Its own 128 x 128 file (the campaign page holds it too, and a match
        // would decode all of that for it).
        if (engine::Assets::Exists(kDefaultPictureFile))
            if (engine::TexturePtr t = engine::Texture::Load(engine::Assets::Path(kDefaultPictureFile))) return t;
        // Missing or unreadable art leaves a drawn disc.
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
