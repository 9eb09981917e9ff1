/*
 * Turns a JSON table of named particle effects into trees of plain nodes, and builds game objects
 * from such a tree on demand. Loading parses the whole input into a fresh map and moves it in only
 * when all of it was read. Parse errors travel as exceptions from the field readers up to
 * LoadJson, which turns them into the caller's error text. Sprite names stay text in the nodes and
 * are looked up at each build, so a resolver set after loading still counts for later builds. The
 * table is shared state without a lock.
 */
#include "engine/particles/ParticlePresets.h"

#include <map>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {
namespace {

using nlohmann::json;

// One parsed system with its children held by value, so a preset is a self-contained tree that can
// be built many times. sprite and frames hold names; the matching pointers in settings are left
// alone by the parser and filled by Build in its own copy.
struct Node {
    std::string name;
    ParticleSettings settings;
    std::string sprite;
    std::vector<std::string> frames;
    int layer = SortingLayer::Effects;
    int order = 0;
    Vector2 position;
    float rotation = 0;
    float scale = 1;
    std::vector<Node> children;
};

// less<> lets the map be searched with a string_view without making a string first. loaded is kept
// apart from presets because an empty table is also a valid one.
struct Table {
    std::map<std::string, Node, std::less<>> presets;
    bool loaded = false;
    std::function<const Sprite*(std::string_view)> resolver;
};

// Made on first use and never deleted, so it does not depend on the order in which static objects
// are built, and it can still be used while others are destroyed at exit.
Table& T() {
    static Table* t = new Table;
    return *t;
}

struct ParseError {
    std::string what;
};

// Throws the parser's own error type. `where` is the field's path, grown at each level, so a bad
// rate in the second child of "fire" reads "fire.children[1].rate: expected a number". noreturn
// lets the parse functions end on a call to Fail without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ParseError{where + ": " + what}; }

float Num(const json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "expected a number");
    return v.get<float>();
}

MinMax ParseMinMax(const json& v, const std::string& where) {
    if (v.is_number()) return MinMax(v.get<float>());
    if (v.is_array() && v.size() == 2) return MinMax(Num(v[0], where), Num(v[1], where));
    Fail(where, "expected a number or [min, max]");
}

Vector2 ParseVec2(const json& v, const std::string& where) {
    if (v.is_array() && v.size() == 2) return {Num(v[0], where), Num(v[1], where)};
    Fail(where, "expected [x, y]");
}

// -1 marks a character that is no hex digit; test for it before the value goes into arithmetic.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Alpha is 1 when it is left out. Numbers in the array form are taken as they are, without a
// clamp, so a channel above 1 passes through.
Color ParseColor(const json& v, const std::string& where) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Each step reads the two digits after position i, so 7 characters give three channels
            // and 9 give four. "#ff8000" becomes 255/255, 128/255 and 0/255, and alpha keeps its
            // 1.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) Fail(where, "bad colour " + s);
                c[i / 2] = (hi * 16 + lo) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
        Fail(where, "bad colour " + s + " (use #rrggbb or #rrggbbaa)");
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4))
        return {Num(v[0], where), Num(v[1], where), Num(v[2], where), v.size() == 4 ? Num(v[3], where) : 1.f};
    Fail(where, "expected a colour");
}

ParticleGradient ParseGradient(const json& v, const std::string& where) {
    ParticleGradient g;
    // Checked here because Add silently ignores keys once it is full; a key too many should be an
    // error, not a lost colour. The keys may come in any order, since Add sorts them.
    if (!v.is_array() || v.empty() || v.size() > g.keys.size()) Fail(where, "expected 1 to 8 [t, colour] keys");
    for (const auto& k : v) {
        if (!k.is_array() || k.size() != 2) Fail(where, "expected [t, colour]");
        g.Add(Num(k[0], where), ParseColor(k[1], where));
    }
    return g;
}

ParticleCurve ParseCurve(const json& v, const std::string& where) {
    ParticleCurve c;
    if (!v.is_array() || v.empty() || v.size() > c.keys.size()) Fail(where, "expected 1 to 8 [t, value] keys");
    for (const auto& k : v) {
        if (!k.is_array() || k.size() != 2) Fail(where, "expected [t, value]");
        c.Add(Num(k[0], where), Num(k[1], where));
    }
    return c;
}

// Names must match exactly, case included. A value that is no string ends in the same message as
// an unknown name, which lists the choices, such as "expected one of world, local".
template <class E>
E ParseEnum(const json& v, const std::string& where, std::initializer_list<std::pair<const char*, E>> options) {
    if (v.is_string())
        for (const auto& [name, value] : options)
            if (v.get<std::string>() == name) return value;
    std::string list;
    for (const auto& o : options) list += std::string(list.empty() ? "" : ", ") + o.first;
    Fail(where, "expected one of " + list);
}

// Changes only the settings whose keys are present, so the others keep their defaults. An unknown
// key is an error, which catches misspelt names.
void ParseShape(const json& v, ParticleSettings& s, const std::string& where) {
    if (!v.is_object()) Fail(where, "expected an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        const std::string w = where + "." + k;
        if (k == "type")
            s.shape = ParseEnum<ParticleShape>(*it, w, {{"point", ParticleShape::Point},
                                                         {"circle", ParticleShape::Circle},
                                                         {"cone", ParticleShape::Cone},
                                                         {"box", ParticleShape::Box}});
        else if (k == "radius") s.radius = Num(*it, w);
        else if (k == "angle") s.angle = Num(*it, w);
        else if (k == "arc") s.arc = Num(*it, w);
        else if (k == "direction") s.direction = Num(*it, w);
        else if (k == "box") s.boxSize = ParseVec2(*it, w);
        else if (k == "edge") s.emitFromEdge = it->get<bool>();
        else if (k == "randomDirection") s.randomDirection = it->get<bool>();
        else Fail(w, "unknown shape field");
    }
}

// Reads one system and, by calling itself for "children", everything below it. Keys that are
// absent leave the defaults of Node and ParticleSettings in place. An unknown key fails the whole
// load; "comment" is skipped, so the data can carry notes.
Node ParseNode(const json& v, const std::string& where, const std::string& defaultName) {
    if (!v.is_object()) Fail(where, "expected an object");
    Node n;
    n.name = defaultName;
    ParticleSettings& s = n.settings;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        const std::string w = where + "." + k;
        const json& x = *it;
        if (k == "name") {
            if (!x.is_string() || x.get<std::string>().empty()) Fail(w, "expected a name");
            n.name = x.get<std::string>();
        } else if (k == "comment") {
            continue;
        } else if (k == "duration") s.duration = Num(x, w);
        else if (k == "loop") s.looping = x.get<bool>();
        else if (k == "playOnAwake") s.playOnAwake = x.get<bool>();
        else if (k == "delay") s.startDelay = ParseMinMax(x, w);
        else if (k == "lifetime") s.startLifetime = ParseMinMax(x, w);
        else if (k == "speed") s.startSpeed = ParseMinMax(x, w);
        else if (k == "size") s.startSize = ParseMinMax(x, w);
        else if (k == "startRotation") s.startRotation = ParseMinMax(x, w);
        else if (k == "rotationSpeed") s.rotationSpeed = ParseMinMax(x, w);
        else if (k == "color") s.startColor = ParseColor(x, w);
        else if (k == "color2") {
            // The presence of color2 is what switches on the random mix in SpawnOne. When "color"
            // is absent, the other end of the mix is the default startColor.
            s.startColor2 = ParseColor(x, w);
            s.randomColorBetween = true;
        } else if (k == "gravity") s.gravityModifier = Num(x, w);
        else if (k == "drag") s.drag = Num(x, w);
        else if (k == "wind") s.constantVelocity = ParseVec2(x, w);
        else if (k == "orbit") s.orbitalSpeed = Num(x, w);
        else if (k == "space")
            s.simulationSpace = ParseEnum<ParticleSpace>(x, w, {{"world", ParticleSpace::World}, {"local", ParticleSpace::Local}});
        else if (k == "unscaledTime") s.useUnscaledTime = x.get<bool>();
        else if (k == "max") {
            const float m = Num(x, w);
            // Tested before the cast, which cuts off fractions: 0.5 is refused, while 1.9 becomes
            // a pool of 1. ParticleSystem itself would accept up to 10000.
            if (m < 1 || m > 2000) Fail(w, "pool size must be 1..2000");
            s.maxParticles = static_cast<int>(m);
        } else if (k == "rate") s.rateOverTime = Num(x, w);
        else if (k == "bursts") {
            // This test protects the loop below, which indexes s.bursts by burstCount without
            // looking at the size again.
            if (!x.is_array() || x.size() > s.bursts.size()) Fail(w, "expected up to 4 bursts");
            for (const auto& b : x) {
                if (!b.is_object()) Fail(w, "expected a burst object");
                ParticleBurst& pb = s.bursts[s.burstCount++];
                for (auto bi = b.begin(); bi != b.end(); ++bi) {
                    const std::string bw = w + "." + bi.key();
                    if (bi.key() == "time") pb.time = Num(*bi, bw);
                    else if (bi.key() == "count") pb.count = ParseMinMax(*bi, bw);
                    else if (bi.key() == "cycles") pb.cycles = static_cast<int>(Num(*bi, bw));
                    else if (bi.key() == "interval") pb.interval = Num(*bi, bw);
                    else Fail(bw, "unknown burst field");
                }
            }
        } else if (k == "shape") ParseShape(x, s, w);
        else if (k == "colorOverLifetime") s.colorOverLifetime = ParseGradient(x, w);
        else if (k == "sizeOverLifetime") s.sizeOverLifetime = ParseCurve(x, w);
        else if (k == "speedOverLifetime") s.speedOverLifetime = ParseCurve(x, w);
        else if (k == "sprite") {
            if (!x.is_string()) Fail(w, "expected a sprite name");
            n.sprite = x.get<std::string>();
        } else if (k == "frames") {
            if (!x.is_array() || x.empty()) Fail(w, "expected sprite names");
            for (const auto& f : x) {
                if (!f.is_string()) Fail(w, "expected sprite names");
                n.frames.push_back(f.get<std::string>());
            }
        } else if (k == "blend")
            s.blend = ParseEnum<BlendMode>(x, w, {{"alpha", BlendMode::Alpha}, {"additive", BlendMode::Additive}});
        else if (k == "render")
            s.renderMode = ParseEnum<ParticleRenderMode>(
                x, w, {{"billboard", ParticleRenderMode::Billboard}, {"stretched", ParticleRenderMode::Stretched}});
        else if (k == "quadScale") s.quadScale = ParseVec2(x, w);
        else if (k == "lengthScale") s.lengthScale = Num(x, w);
        else if (k == "velocityScale") s.velocityScale = Num(x, w);
        else if (k == "align") s.alignToDirection = x.get<bool>();
        else if (k == "layer") {
            if (!x.is_string()) Fail(w, "expected a sorting layer name");
            n.layer = SortingLayer::NameToValue(x.get<std::string>());
        } else if (k == "order") n.order = static_cast<int>(Num(x, w));
        else if (k == "position") n.position = ParseVec2(x, w);
        else if (k == "rotation") n.rotation = Num(x, w);
        else if (k == "scale") n.scale = Num(x, w);
        else if (k == "children") {
            if (!x.is_array()) Fail(w, "expected a list of systems");
            // Default names build on defaultName, not on a "name" the parent was given. The first
            // child of "fire" is "fire_0", and the second child of that one is "fire_0_1".
            for (size_t i = 0; i < x.size(); ++i)
                n.children.push_back(ParseNode(x[i], w + "[" + std::to_string(i) + "]",
                                               defaultName + "_" + std::to_string(i)));
        } else Fail(w, "unknown field");
    }
    return n;
}

// Asks the installed resolver first and the fx atlas second, so a resolver can override single
// names and leave the rest to the atlas.
const Sprite* Resolve(const std::string& name) {
    if (name.empty()) return nullptr;
    Table& t = T();
    if (t.resolver)
        if (const Sprite* s = t.resolver(name)) return s;
    // Runs once, on the first lookup that gets this far, and the outcome is kept: if the file was
    // absent then, it is not looked for again. The static handle also holds on to the atlas, since
    // particle settings store bare Sprite pointers.
    static SpriteAtlasPtr fx = Assets::Exists("atlas/fx.json") ? SpriteAtlas::LoadCached("atlas/fx.json") : nullptr;
    if (fx)
        if (const Sprite* s = fx->Find(name)) return s;
    return nullptr;  // the renderer falls back to the soft circle
}

// Makes one object per node, the parent first, because each child needs its parent's transform. It
// works on a copy of the settings, so the table can serve further builds. The whole tree gets the
// root's preset name, whatever the single objects are called.
ParticleSystem* Build(const Node& n, Transform* parent, const std::string& presetName) {
    GameObject* go = GameObject::Create(n.name, parent);
    go->transform()->SetLocalPosition({n.position.x, n.position.y, 0});
    go->transform()->SetLocalRotationZ(n.rotation);
    go->transform()->SetLocalScale({n.scale, n.scale, 1});
    ParticleSettings s = n.settings;
    s.sprite = Resolve(n.sprite);
    // Frames whose names are not found are dropped, so the animation may have fewer steps than the
    // data lists. If the main sprite is missing, the first frame found takes its place; Render
    // shows only frames that share the main sprite's texture.
    for (const auto& f : n.frames)
        if (const Sprite* sp = Resolve(f)) s.frames.push_back(sp);
    if (!s.sprite && !s.frames.empty()) s.sprite = s.frames.front();
    auto* ps = go->AddComponent<ParticleSystem>(s);
    ps->SetSortingLayerID(n.layer);
    ps->SetSortingOrder(n.order);
    ps->SetPresetName(presetName);
    for (const Node& c : n.children) Build(c, go->transform(), presetName);
    return ps;
}

}  // namespace

bool ParticlePresets::LoadJson(const json& j, std::string& error) {
    std::map<std::string, Node, std::less<>> parsed;
    try {
        // contains must come before j["presets"]: on a const json object, operator[] requires that
        // the key exists.
        if (!j.is_object() || !j.contains("presets") || !j["presets"].is_object())
            Fail("presets", "expected {\"presets\": {name: system}}");
        for (auto it = j["presets"].begin(); it != j["presets"].end(); ++it) {
            Node n = ParseNode(*it, it.key(), it.key());
            n.name = it.key();  // the root always carries the preset's name
            parsed.emplace(it.key(), std::move(n));
        }
    } catch (const ParseError& e) {
        error = e.what;
        return false;
    } catch (const json::exception& e) {
        // These come from the json library itself, for example when get<bool> meets a value that
        // is not a boolean.
        error = e.what();
        return false;
    }
    T().presets = std::move(parsed);
    T().loaded = true;
    return true;
}

bool ParticlePresets::LoadFile(const std::filesystem::path& path, std::string& error) {
    std::string text;
    if (!Assets::ReadFile(path, text)) {
        error = "cannot read " + path.string();
        return false;
    }
    // The false turns exceptions off; broken text comes back as a discarded value, which has to be
    // tested before use.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = path.string() + " is not valid JSON";
        return false;
    }
    return LoadJson(j, error);
}

// Tries the default file at most once. After a failure, later calls return false without reading
// or logging again, until a direct LoadFile or LoadJson succeeds and sets loaded.
bool ParticlePresets::EnsureLoaded() {
    Table& t = T();
    if (t.loaded) return true;
    static bool tried = false;
    if (tried) return false;
    tried = true;
    std::string error;
    if (!LoadFile(Assets::Path("particles/presets.json"), error)) {
        Log::Error("Particle presets not loaded: " + error);
        return false;
    }
    return true;
}

// When the presets could not be loaded the table is empty, so the answer is false rather than an
// error.
bool ParticlePresets::Has(std::string_view name) {
    EnsureLoaded();
    return T().presets.find(name) != T().presets.end();
}

// Sorted by name, as the map keeps them.
std::vector<std::string> ParticlePresets::Names() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (const auto& [name, node] : T().presets) out.push_back(name);
    return out;
}

// The name is looked up before any object is made, so an unknown one leaves the scene untouched.
ParticleSystem* ParticlePresets::Instantiate(std::string_view name, Transform* parent) {
    EnsureLoaded();
    auto it = T().presets.find(name);
    if (it == T().presets.end()) {
        Log::Warning("Unknown particle preset \"" + std::string(name) + "\"");
        return nullptr;
    }
    return Build(it->second, parent, it->first);
}

// Counts for later builds only; systems already built keep the sprites they have. An empty
// function goes back to the atlas alone. The sprites it returns must outlive the systems, which
// keep the bare pointers.
void ParticlePresets::SetSpriteResolver(std::function<const Sprite*(std::string_view)> resolver) {
    T().resolver = std::move(resolver);
}

// Built on the first call and then shared. The atlas is static as well, because the returned
// pointer refers to a sprite added to it. The rect covers the whole 64 by 64 texture.
const Sprite* ParticlePresets::FallbackSprite() {
    static const Sprite* sprite = [] {
        static SpriteAtlasPtr atlas = SpriteAtlas::Create("particle-fallback", Texture::SoftCircle(64), 64);
        Sprite s;
        s.name = "particle_fallback";
        s.rect = {0, 0, 64, 64};
        return atlas->Add(std::move(s));
    }();
    return sprite;
}

}  // namespace engine
