#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class Transform;

// A constant (min == max) or a uniform random value between two constants.
struct MinMax {
    float min = 0, max = 0;
    constexpr MinMax() = default;
    constexpr MinMax(float v) : min(v), max(v) {}
    constexpr MinMax(float a, float b) : min(a), max(b) {}
    float Sample() const;
};

// Up to 8 keys over 0..1; between keys values are linear, outside they hold.
struct ParticleGradient {
    struct Key {
        float t;
        Color color;
    };
    std::array<Key, 8> keys{};
    int count = 0;
    void Add(float t, Color c);
    Color Evaluate(float t) const;  // white with no keys
};

struct ParticleCurve {
    struct Key {
        float t;
        float value;
    };
    std::array<Key, 8> keys{};
    int count = 0;
    void Add(float t, float v);
    float Evaluate(float t) const;  // 1 with no keys
};

struct ParticleBurst {
    float time = 0;
    MinMax count{10};
    int cycles = 1;
    float interval = 0.1f;
};

enum class ParticleShape : std::uint8_t { Point, Circle, Cone, Box };
enum class ParticleSpace : std::uint8_t { Local, World };
enum class ParticleRenderMode : std::uint8_t { Billboard, Stretched };
enum class ParticleStopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };

// Everything that defines a system's look; plain data, copied when a system
// is instantiated from a preset or another system.
struct ParticleSettings {
    // Main
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    MinMax startDelay{0};
    MinMax startLifetime{1};
    MinMax startSpeed{2};
    MinMax startSize{0.3f};
    MinMax startRotation{0};   // degrees
    MinMax rotationSpeed{0};   // degrees per second
    Color startColor = Color::white();
    Color startColor2 = Color::white();  // a random blend between the two
    bool randomColorBetween = false;
    float gravityModifier = 0;  // times 9.81 units/s^2 downwards
    float drag = 0;             // fraction of speed lost per second
    Vector2 constantVelocity;   // added every second, world units/s^2 (wind)
    float orbitalSpeed = 0;     // degrees per second around the emitter, counter-clockwise
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool useUnscaledTime = false;
    int maxParticles = 64;      // the pool's fixed capacity

    // Emission
    float rateOverTime = 0;
    std::array<ParticleBurst, 4> bursts{};
    int burstCount = 0;

    // Shape (directions in degrees, 90 = up)
    ParticleShape shape = ParticleShape::Point;
    float radius = 0.1f;
    float angle = 25;           // cone half angle
    float arc = 360;            // circle arc
    float direction = 90;       // cone axis, box direction
    Vector2 boxSize{1, 1};
    bool emitFromEdge = false;  // circle: on the rim only
    bool randomDirection = false;

    // Over lifetime
    ParticleGradient colorOverLifetime;
    ParticleCurve sizeOverLifetime;
    ParticleCurve speedOverLifetime;

    // Renderer
    const Sprite* sprite = nullptr;  // nullptr: the built-in soft circle
    // Flipbook frames (same texture as each other), played once over a life.
    std::vector<const Sprite*> frames;
    BlendMode blend = BlendMode::Alpha;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    // A quad keeps its sprite's aspect: the longer side is `size` world
    // units, then each axis is multiplied by quadScale. Stretched particles
    // lay the sprite's width along their motion.
    Vector2 quadScale{1, 1};
    float lengthScale = 2;      // stretched: length = size * lengthScale + speed * velocityScale
    float velocityScale = 0;
    bool alignToDirection = false;
};

// A pooled particle emitter drawn by the cameras like any renderer. The pool
// is sized once (settings.maxParticles) and never grows while playing.
// Child objects' systems form one effect: Play, Stop, Clear and IsAlive act
// on them too unless told otherwise.
class ParticleSystem : public Renderer {
public:
    explicit ParticleSystem(const ParticleSettings& settings = {});

    bool WantsUpdate() const override { return true; }
    void Update() override;
    void Render(RenderContext& context, const CameraView& view) override;
    bool HasContent() const override { return m_Alive > 0; }

    // Replaces the settings; resizes the pool only if the capacity changed.
    void SetSettings(const ParticleSettings& settings);
    const ParticleSettings& settings() const { return m_Settings; }
    // Mutable access; call ApplyCapacity() after changing maxParticles.
    ParticleSettings& main() { return m_Settings; }
    void ApplyCapacity();

    // Starts (or restarts a finished) emission. A system already emitting
    // keeps going. Live particles are kept.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emitting or with live particles (itself or, by default, any child).
    bool IsAlive(bool withChildren = true) const;
    // Spawns `count` particles now (bounded by the free pool).
    void Emit(int count);
    // Advances the simulation by `seconds` (in steps of at most 1/30 s).
    void Simulate(float seconds, bool withChildren = true);

    bool isPlaying() const { return m_Playing; }
    bool isEmitting() const { return m_Playing && m_Emitting; }
    // Neither playing nor holding particles.
    bool isStopped() const { return !m_Playing && m_Alive == 0; }
    int particleCount() const { return m_Alive; }
    int capacity() const { return static_cast<int>(m_Pool.size()); }
    // The pool's storage, for checks that playing never reallocates.
    const void* poolData() const { return m_Pool.data(); }
    double time() const { return m_Time; }

    // The preset this system was built from ("" for hand-made ones).
    const std::string& presetName() const { return m_PresetName; }
    void SetPresetName(std::string name) { m_PresetName = std::move(name); }

    // Copies the object tree of `original` (names, local transforms, every
    // child system's settings) under `parent`. The copy's root is named
    // original's name + "(Clone)", is active, and plays if its settings say
    // playOnAwake.
    static ParticleSystem* Instantiate(const ParticleSystem& original, Transform* parent);

    // Visits this system and its descendants' systems (depth first).
    template <class F>
    void ForEachInHierarchy(F&& f);

protected:
    void OnRendererEnable() override;

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age, lifetime;
        float size;
        float rotation, rotationSpeed;
        Color color;
        float seed;
    };
    void Step(float dt);
    void SpawnOne(const Vector2& origin, float cosR, float sinR, float scale);
    void Origin(Vector2& origin, float& cosR, float& sinR, float& scale) const;
    template <class F>
    static void VisitChildren(Transform* t, F& f);

    ParticleSettings m_Settings;
    std::vector<Particle> m_Pool;  // [0, m_Alive) live
    int m_Alive = 0;
    double m_Time = 0;            // seconds since Play, negative during the start delay
    float m_EmitAccumulator = 0;
    std::array<int, 4> m_BurstCyclesDone{};
    bool m_Playing = false;
    bool m_Emitting = false;
    std::string m_PresetName;
};

}  // namespace engine

#include "engine/particles/ParticleSystem.inl"
