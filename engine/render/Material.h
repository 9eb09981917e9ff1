#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

// A shader choice plus named colour, texture and float properties.
//
// Shaders:
//   Sprite            - the drawn texture ("_MainTex" when set, else the sprite's)
//                       tinted by "_Color" (default white).
//   Additive          - as Sprite, blended additively.
//   BlendedBackground - cross-fades the textures "_BG00", "_BG01", ... by the
//                       weights in "_Color". The weights are the picker sliders'
//                       (r, g, b, a) ramp; the position x along the ramp is
//                       a > 0 ? 2 + a : b > 0 ? 1 + b : g, and the shown
//                       texture index is x * "_PositionScale" (default 1),
//                       blended between its two neighbouring textures. With
//                       plain one-hot weights (1,0,0,0), (0,1,0,0), ... each
//                       channel selects one texture.
class Material {
public:
    enum class Shader : std::uint8_t { Sprite, Additive, BlendedBackground };

    explicit Material(Shader shader = Shader::Sprite, std::string name = {});
    static std::shared_ptr<Material> Create(Shader shader = Shader::Sprite, std::string name = {});

    // Resolve a property name once and use the id on hot paths.
    static int PropertyToID(std::string_view name);

    Shader shader() const { return m_Shader; }
    void SetShader(Shader s) { m_Shader = s; }
    const std::string& name() const { return m_Name; }

    void SetColor(std::string_view name, Color c) { SetColor(PropertyToID(name), c); }
    void SetColor(int id, Color c);
    // White when the property was never set.
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    Color GetColor(int id) const;
    bool HasColor(std::string_view name) const;

    void SetTexture(std::string_view name, TexturePtr texture) { SetTexture(PropertyToID(name), std::move(texture)); }
    void SetTexture(int id, TexturePtr texture);
    // nullptr when unset.
    const TexturePtr& GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }
    const TexturePtr& GetTexture(int id) const;

    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
    void SetFloat(int id, float v);
    // 0 when unset, except "_PositionScale" (1).
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    float GetFloat(int id) const;

    // "_Color", the tint every shader applies.
    Color color() const { return GetColor(kColorId); }
    void SetMainColor(Color c) { SetColor(kColorId, c); }

    // Draws `sprite` (or, when null, "_MainTex" over uv 0..1) into the quad
    // (target pixels; bottom-left, top-left, top-right, bottom-right) with
    // this material. `tint` multiplies the material's colour (not the
    // background weights). Used by world renderers and by UI images alike.
    void DrawQuad(RenderContext& context, const Vector2 corners[4], const Sprite* sprite, Color tint,
                  bool flipX = false, bool flipY = false) const;

    // The background texture weights for the current "_Color": index of the
    // first texture, index of the second and the second's weight (0..1).
    void BackgroundBlend(int& first, int& second, float& t) const;
    // "_BG00", "_BG01", ... set so far, in order, stopping at the first gap.
    int BackgroundTextureCount() const;

    static const int kColorId;
    static const int kMainTexId;

private:
    template <class T>
    struct Prop {
        int id;
        T value;
    };
    Shader m_Shader;
    std::string m_Name;
    std::vector<Prop<Color>> m_Colors;
    std::vector<Prop<TexturePtr>> m_Textures;
    std::vector<Prop<float>> m_Floats;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
