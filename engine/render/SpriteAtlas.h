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

// Named sprites sharing one texture, as written by the art generator:
//   {"image": "board.png", "pixelsPerUnit": 200,
//    "sprites": {"name": {"x","y","w","h", "pivot": [px, py], "border": [l, b, r, t]}}}
// x, y is the top-left corner of the region in image pixels; pivot is
// normalised with (0,0) at the bottom-left; border is optional.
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
    const TexturePtr& texture() const { return m_Texture; }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    size_t size() const { return m_Sprites.size(); }
    // In the order the file lists them.
    const std::vector<const Sprite*>& sprites() const { return m_Order; }

private:
    std::string m_Name;
    TexturePtr m_Texture;
    float m_PixelsPerUnit = 100;
    std::deque<Sprite> m_Storage;  // stable addresses
    std::map<std::string, Sprite*, std::less<>> m_Sprites;
    std::vector<const Sprite*> m_Order;
};

}  // namespace engine
