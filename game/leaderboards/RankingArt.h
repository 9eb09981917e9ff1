#pragma once
#include <memory>
#include <string_view>

namespace engine {
class Texture;
struct Sprite;
}  // namespace engine

namespace RankingArt {

// A sprite of the campaign, UI or HUD atlas (the ranking's own sprites live in
// the campaign atlas); nullptr when the art is missing.
const engine::Sprite* Sprite(std::string_view name);
// The default profile picture as a texture of its own (the rows'
// pictures are raw images); a plain grey disc when the art is missing.
std::shared_ptr<engine::Texture> DefaultPicture();

}  // namespace RankingArt
