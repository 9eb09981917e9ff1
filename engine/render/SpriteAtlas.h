#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas;
using SpriteAtlasPtr = std::shared_ptr<SpriteAtlas>;

// Named sprites on one or more texture pages, as written by the art generator:
//   {"pixelsPerUnit": 200,
//    "pages": [{"image": "board.ltx", "width": 2048, "height": 1024},
//              {"image": "board_w0.ltx", "width": 1024, "height": 512, "world": 0,
//               "half": "board_w0_half.ltx"},
//              {"image": "fx_spa.ltx", "width": 512, "height": 512, "language": "spa"}],
//    "sprites": {"name": {"page", "x","y","w","h", "pivot": [px, py], "border": [l, b, r, t],
//                         "trim": [l, b, r, t]}}}
// Pages stay on disk until a scene asks for them (TexturePages); a page with
// a "world" holds art only that world draws, one with a "language" art
// only that language shows; "half" names the page's half-size copy, read
// instead of it on small screens (Texture::FromFile). The older single-image form
// {"image": "board.png", ...} is decoded at once. x, y is the top-left corner
// of the region in page pixels; pivot is normalised with (0,0) at the
// bottom-left of the whole sprite; trim (clear pixels cut off each side of
// a trimmed sprite, see Sprite), page (default 0) and border are optional.
class SpriteAtlas {
public:
    // nullptr with a logged error when the file or its image cannot be read.
    static SpriteAtlasPtr Load(const std::filesystem::path& json);
    // Loads a file under the asset root once and keeps it for the process.
    static SpriteAtlasPtr LoadCached(std::string_view assetRelativePath);
    // An atlas built in code (fallbacks, tests).
    static SpriteAtlasPtr Create(std::string name, TexturePtr texture, float pixelsPerUnit);

    // nullptr when the atlas has no sprite of that name.
    const Sprite* Find(std::string_view name) const;
    // Adds or replaces a sprite; the texture defaults to the atlas's.
    const Sprite* Add(Sprite sprite);

    const std::string& name() const { return m_Name; }
    // The first page.
    const TexturePtr& texture() const { return m_Texture; }
    const std::vector<TexturePtr>& pages() const { return m_Pages; }
    // The pages of every world and language, plus those of `world` (-1: none)
    // and of `language` ("": none).
    std::vector<TexturePtr> PagesFor(int world, std::string_view language = {}) const;
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    size_t size() const { return m_Sprites.size(); }
    // In the order the file lists them.
    const std::vector<const Sprite*>& sprites() const { return m_Order; }

private:
    std::string m_Name;
    TexturePtr m_Texture;
    std::vector<TexturePtr> m_Pages;
    std::vector<int> m_PageWorlds;              // -1: shared by every world
    std::vector<std::string> m_PageLanguages;  // "": shared by every language
    float m_PixelsPerUnit = 100;
    std::deque<Sprite> m_Storage;  // stable addresses
    std::map<std::string, Sprite*, std::less<>> m_Sprites;
    std::vector<const Sprite*> m_Order;
};

}  // namespace engine
