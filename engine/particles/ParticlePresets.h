#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class ParticleSystem;
class Transform;
struct Sprite;

// Named effects defined as data (assets/particles/presets.json): each preset
// is a root system with optional child systems. See docs/rendering.md for the
// format.
class ParticlePresets {
public:
    // Loads particles/presets.json under the asset root the first time; true
    // when a table is loaded.
    static bool EnsureLoaded();
    // Replaces the table. On any error the old table stays and `error` says why.
    static bool LoadFile(const std::filesystem::path& json, std::string& error);
    static bool LoadJson(const nlohmann::json& presets, std::string& error);

    static bool Has(std::string_view name);
    static std::vector<std::string> Names();

    // Builds the effect's object tree under `parent`: a root object named
    // after the preset holding the root system, child objects for the child
    // systems. nullptr (with a warning) for an unknown name.
    static ParticleSystem* Instantiate(std::string_view name, Transform* parent = nullptr);

    // How sprite names in presets become sprites ("particle_spark"...). The
    // default looks in the art's "fx" atlas; a name nobody knows draws the
    // built-in soft circle.
    static void SetSpriteResolver(std::function<const Sprite*(std::string_view)> resolver);
    // The built-in white soft circle sprite.
    static const Sprite* FallbackSprite();
};

}  // namespace engine
