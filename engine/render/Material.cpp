/*
 * Stores a material's properties by integer id and draws quads with them. Names become ids through
 * one process-wide table, so an id means the same property in every Material. DrawQuad picks
 * textures, colour and blend mode from the shader; for backgrounds it asks BackgroundBlend which
 * two textures to show and lays the second over the first.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

namespace engine {
namespace {

// Built on first use, so static initialisers such as kColorId can call PropertyToID in any order,
// and never destroyed, so it outlasts other statics at exit. std::less<> allows lookup by
// string_view without making a string.
std::map<std::string, int, std::less<>>& Ids() {
    static auto* m = new std::map<std::string, int, std::less<>>;
    return *m;
}

constexpr int kMaxBackgrounds = 16;

const int* BackgroundIds() {
    static const auto ids = [] {
        std::array<int, kMaxBackgrounds> a{};
        for (int i = 0; i < kMaxBackgrounds; ++i) a[i] = Material::PropertyToID("_BG0" + std::to_string(i));
        return a;
    }();
    return ids.data();
}

const int kPositionScaleId = Material::PropertyToID("_PositionScale");

}  // namespace

const int Material::kColorId = Material::PropertyToID("_Color");
const int Material::kMainTexId = Material::PropertyToID("_MainTex");

int Material::PropertyToID(std::string_view name) {
    auto& m = Ids();
    if (auto it = m.find(name); it != m.end()) return it->second;
    // Ids count up from 1, so 0 never names a property.
    const int id = static_cast<int>(m.size()) + 1;
    m.emplace(std::string(name), id);
    return id;
}

Material::Material(Shader shader, std::string name) : m_Shader(shader), m_Name(std::move(name)) {}

std::shared_ptr<Material> Material::Create(Shader shader, std::string name) {
    return std::make_shared<Material>(shader, std::move(name));
}

namespace {

// A property list is a handful of (id, value) pairs: a scan beats a map.
template <typename Props, typename V>
void Put(Props& props, int id, V value) {
    // Overwriting in place keeps at most one entry per id, which lets Get stop at its first match.
    for (auto& p : props)
        if (p.id == id) {
            p.value = std::move(value);
            return;
        }
    props.push_back({id, std::move(value)});
}

// The result points into the property vector, so it is good only until a Put that adds an entry.
template <typename Props>
auto Get(const Props& props, int id) -> const decltype(props.front().value)* {
    for (const auto& p : props)
        if (p.id == id) return &p.value;
    return nullptr;
}

}  // namespace

void Material::SetColor(int id, Color c) { Put(m_Colors, id, c); }

Color Material::GetColor(int id) const {
    const Color* c = Get(m_Colors, id);
    return c ? *c : Color::white();
}

// Tells an unset colour from one set to white, which GetColor cannot. Asking also registers the
// name if it is new.
bool Material::HasColor(std::string_view name) const { return Get(m_Colors, PropertyToID(name)) != nullptr; }

void Material::SetTexture(int id, TexturePtr t) { Put(m_Textures, id, std::move(t)); }

const TexturePtr& Material::GetTexture(int id) const {
    // The getter returns a reference, so the unset case needs an object that outlives the call.
    static const TexturePtr kNone;
    const TexturePtr* t = Get(m_Textures, id);
    return t ? *t : kNone;
}

void Material::SetFloat(int id, float v) { Put(m_Floats, id, v); }

float Material::GetFloat(int id) const {
    const float* v = Get(m_Floats, id);
    return v ? *v : (id == kPositionScaleId ? 1.f : 0.f);
}

int Material::BackgroundTextureCount() const {
    const int* ids = BackgroundIds();
    int n = 0;
    while (n < kMaxBackgrounds && GetTexture(ids[n])) ++n;
    return n;
}

void Material::BackgroundBlend(int& first, int& second, float& t) const {
    const Color w = color();
    constexpr float eps = 1e-5f;
    // Undo the sliders' ramp: each segment of x raises the next channel.
    float x = w.a > eps ? 2 + w.a : (w.b > eps ? 1 + w.b : w.g);
    // Written as a negation so that NaN also becomes 0.
    if (!(x > 0)) x = 0;
    float idx = x * GetFloat(kPositionScaleId);
    const int count = BackgroundTextureCount();
    if (count <= 1) {
        first = second = 0;
        t = 0;
        return;
    }
    // With three textures an index of 3 is clamped to 2; first and second are then both 2 and t is
    // 0.
    idx = Mathf::Clamp(idx, 0.f, float(count - 1));
    first = static_cast<int>(std::floor(idx));
    second = std::min(first + 1, count - 1);
    t = idx - first;
    if (t < 1e-4f) second = first, t = 0;
}

void Material::DrawQuad(RenderContext& ctx, const Vector2 c[4], const Sprite* sprite, Color tint, bool flipX,
                        bool flipY) const {
    static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
    auto quad = [&](const Texture* tex, float u0, float v0, float u1, float v1, Color col, BlendMode blend) {
        // Swapping texture coordinates mirrors the image while the corners stay put. Below, v1
        // goes to the bottom corners because v runs downwards.
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(v0, v1);
        const Color32 k = Color32::From(col);
        if (k.a == 0) return;
        const Vertex q[4] = {{c[0], k, {u0, v1}}, {c[1], k, {u0, v0}}, {c[2], k, {u1, v0}}, {c[3], k, {u1, v1}}};
        ctx.DrawGeometry(tex, q, 4, kIdx, 6, blend);
    };
    if (m_Shader == Shader::BlendedBackground) {
        const int* ids = BackgroundIds();
        int a = 0, b = 0;
        float t = 0;
        BackgroundBlend(a, b, t);
        const TexturePtr& ta = GetTexture(ids[a]);
        if (!ta) return;
        quad(ta.get(), 0, 0, 1, 1, tint, BlendMode::Alpha);
        if (b != a && t > 0) {
            const TexturePtr& tb = GetTexture(ids[b]);
            // With an opaque tint and opaque textures, drawing the second at alpha t over the
            // first gives first * (1 - t) + second * t.
            if (tb) quad(tb.get(), 0, 0, 1, 1, {tint.r, tint.g, tint.b, tint.a * t}, BlendMode::Alpha);
        }
        return;
    }
    const BlendMode blend = m_Shader == Shader::Additive ? BlendMode::Additive : BlendMode::Alpha;
    // Only reached by the other shaders: for backgrounds "_Color" holds weights, so it must not
    // tint.
    const Color col = tint * color();
    if (const TexturePtr& main = GetTexture(kMainTexId)) {
        quad(main.get(), 0, 0, 1, 1, col, blend);
    } else if (sprite && sprite->texture) {
        quad(sprite->texture.get(), sprite->u0(), sprite->v0(), sprite->u1(), sprite->v1(), col, blend);
    } else {
        quad(nullptr, 0, 0, 1, 1, col, blend);
    }
}

}  // namespace engine
