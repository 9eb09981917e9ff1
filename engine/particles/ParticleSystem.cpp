/*
 * Simulates and draws pooled particle effects. Update runs Step once a frame: it ages and moves
 * the live particles, then advances the emission clock and lets SpawnOne fill free slots from the
 * rate and the bursts. Live particles sit in the first m_Alive slots of m_Pool, so spawning and
 * clearing mostly come down to moving that count. Render turns them into quads in a buffer shared
 * by the systems. m_Playing means the clock runs, m_Emitting that new particles come; a system
 * that is not playing and has no live particles leaves the frame loop until Play or SpawnOne
 * resumes it.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/particles/ParticlePresets.h"

namespace engine {
namespace {

// Particles draw from their own generator so that effects never shift the
// game's seeded random sequence.
std::uint32_t g_State = 0x9E3779B9u;
// An xorshift generator. The state must not be 0, which would stay 0 for good; from a non-zero
// start the steps cannot reach it. The top 24 bits are scaled by 1/2^24, which a float holds
// exactly, so the result goes from 0 to 16777215/16777216 and never reaches 1.
float Rand01() {
    g_State ^= g_State << 13;
    g_State ^= g_State >> 17;
    g_State ^= g_State << 5;
    return (g_State >> 8) * (1.0f / 16777216.0f);
}
float RandRange(float a, float b) { return a + (b - a) * Rand01(); }

constexpr float kGravity = 9.81f;

// Quads are built at draw time and the renderer copies them as it queues
// them, so every system draws through one buffer sized for the largest
// pool (main thread only); it grows when a pool is sized, never in play.
struct QuadBuffer {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};
QuadBuffer& Quads() {
    static QuadBuffer buffer;
    return buffer;
}
// Only grows. The indices depend on nothing but the quad's number, so they are written once here
// and Render fills in vertices alone. Quad 1 gets 4, 5, 6 and 4, 6, 7: two triangles that share
// the diagonal from vertex 4 to vertex 6.
void ReserveQuads(int count) {
    QuadBuffer& q = Quads();
    const size_t had = q.indices.size() / 6;
    if (static_cast<size_t>(count) <= had) return;
    q.vertices.resize(static_cast<size_t>(count) * 4);
    q.indices.resize(static_cast<size_t>(count) * 6);
    for (size_t i = had; i < static_cast<size_t>(count); ++i) {
        const int b = static_cast<int>(i) * 4;
        int* idx = &q.indices[i * 6];
        idx[0] = b;
        idx[1] = b + 1;
        idx[2] = b + 2;
        idx[3] = b;
        idx[4] = b + 2;
        idx[5] = b + 3;
    }
}

}  // namespace

// Equal ends return without drawing a random number, so fixed values do not advance the generator.
// Swapped ends work too: 5 and 2 give values between 2 and 5.
float MinMax::Sample() const { return min == max ? min : RandRange(min, max); }

// Keeps the used keys sorted by time, which Evaluate relies on. Once the array is full, further
// keys are ignored.
void ParticleGradient::Add(float t, Color c) {
    if (count >= static_cast<int>(keys.size())) return;
    keys[count++] = {Mathf::Clamp01(t), c};
    std::sort(keys.begin(), keys.begin() + count, [](const Key& a, const Key& b) { return a.t < b.t; });
}

// Without keys the result is white, which changes nothing when Render multiplies by it. Outside
// the keys the nearest end colour holds. Between two keys the mix follows the share of the span:
// with keys at 0.2 and 0.6, t = 0.5 gives 0.3 / 0.4, so 75% of the later colour.
Color ParticleGradient::Evaluate(float t) const {
    if (count == 0) return Color::white();
    if (t <= keys[0].t) return keys[0].color;
    for (int i = 1; i < count; ++i) {
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            return Color::Lerp(keys[i - 1].color, keys[i].color, span > 0 ? (t - keys[i - 1].t) / span : 1);
        }
    }
    return keys[count - 1].color;
}

void ParticleCurve::Add(float t, float v) {
    if (count >= static_cast<int>(keys.size())) return;
    keys[count++] = {Mathf::Clamp01(t), v};
    std::sort(keys.begin(), keys.begin() + count, [](const Key& a, const Key& b) { return a.t < b.t; });
}

// Searches like ParticleGradient::Evaluate. Without keys it gives 1, since the result is used as a
// factor. Keys of 1 at time 0 and 3 at time 0.5 give 2 at t = 0.25.
float ParticleCurve::Evaluate(float t) const {
    if (count == 0) return 1;
    if (t <= keys[0].t) return keys[0].value;
    for (int i = 1; i < count; ++i) {
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            return Mathf::LerpUnclamped(keys[i - 1].value, keys[i].value,
                                        span > 0 ? (t - keys[i - 1].t) / span : 1);
        }
    }
    return keys[count - 1].value;
}

// The pool has to be sized before the first spawn, because SpawnOne does nothing without a free
// slot.
ParticleSystem::ParticleSystem(const ParticleSettings& settings) : m_Settings(settings) { ApplyCapacity(); }

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    m_Settings = settings;
    ApplyCapacity();
}

void ParticleSystem::ApplyCapacity() {
    // The clamped limit is written back, so maxParticles and the pool size agree. 0 is allowed and
    // gives a system that never spawns.
    const int cap = std::clamp(m_Settings.maxParticles, 0, 10000);
    m_Settings.maxParticles = cap;
    if (static_cast<int>(m_Pool.size()) == cap) return;
    m_Pool.assign(static_cast<size_t>(cap), Particle{});
    m_Pool.shrink_to_fit();
    m_Alive = std::min(m_Alive, cap);
    ReserveQuads(cap);
}

void ParticleSystem::OnRendererEnable() {
    // Plays this system alone, so that a child's own playOnAwake is not overridden by its parent.
    if (m_Settings.playOnAwake) Play(false);
}

// Does nothing to a system that is still emitting. One that has finished emitting starts over, and
// its remaining particles live on beside the new ones. The clock starts below zero by the sampled
// delay, and Step emits only from zero on.
void ParticleSystem::Play(bool withChildren) {
    auto play = [](ParticleSystem& ps) {
        if (ps.m_Playing && ps.m_Emitting) return;
        ps.ResumeUpdate();
        ps.m_Playing = true;
        ps.m_Emitting = true;
        ps.m_Time = -ps.m_Settings.startDelay.Sample();
        ps.m_EmitAccumulator = 0;
        ps.m_BurstCyclesDone.fill(0);
    };
    if (withChildren) ForEachInHierarchy(play);
    else play(*this);
}

// Without the clear, the remaining particles go on moving: Step handles them before it looks at
// m_Playing, and Update stays in the frame loop until the last is gone.
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    auto stop = [behavior](ParticleSystem& ps) {
        ps.m_Emitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.m_Alive = 0;
        // Stopped systems are no longer playing; their particles still live out.
        ps.m_Playing = false;
    };
    if (withChildren) ForEachInHierarchy(stop);
    else stop(*this);
}

// Only the count is reset. The pool keeps its memory, and a playing system goes on emitting.
void ParticleSystem::Clear(bool withChildren) {
    auto clear = [](ParticleSystem& ps) { ps.m_Alive = 0; };
    if (withChildren) ForEachInHierarchy(clear);
    else clear(*this);
}

// A system waiting out its start delay counts as alive, since Play sets both flags at once. The
// const_cast is there to call ForEachInHierarchy; the visitor only reads.
bool ParticleSystem::IsAlive(bool withChildren) const {
    auto self = [](const ParticleSystem& ps) { return ps.m_Alive > 0 || (ps.m_Playing && ps.m_Emitting); };
    if (self(*this)) return true;
    if (!withChildren) return false;
    bool alive = false;
    const_cast<ParticleSystem*>(this)->ForEachInHierarchy([&](ParticleSystem& ps) { alive = alive || self(ps); });
    return alive;
}

// Gives the emitter's pose with the sine and cosine worked out once, for use on many particles.
// Only the x scale counts, without its sign: a scale of (-2, 1) gives 2, so a mirrored parent does
// not flip the effect. Without a transform the pose is neutral.
void ParticleSystem::Origin(Vector2& origin, float& cosR, float& sinR, float& scale) const {
    const Transform* t = transform();
    if (!t) {
        origin = {};
        cosR = 1;
        sinR = 0;
        scale = 1;
        return;
    }
    origin = t->position();
    const float a = t->rotationZ() * Mathf::Deg2Rad;
    cosR = std::cos(a);
    sinR = std::sin(a);
    scale = std::fabs(t->lossyScale().x);
}

// The shape first gives an offset and a direction in the emitter's own frame, with angles in
// degrees, 0 along x and 90 along y. When the pool is full the spawn is dropped; no live particle
// is replaced.
void ParticleSystem::SpawnOne(const Vector2& origin, float cosR, float sinR, float scale) {
    if (m_Alive >= static_cast<int>(m_Pool.size())) return;
    const ParticleSettings& s = m_Settings;
    Vector2 offset;
    float dirDeg = s.direction;
    switch (s.shape) {
        case ParticleShape::Point: dirDeg = s.direction + RandRange(-180, 180); break;
        case ParticleShape::Circle: {
            // A partial arc is centred on direction: direction 90 with arc 60 gives angles from 60
            // to 120.
            const float a = (s.arc >= 360 ? RandRange(0, 360) : s.direction - s.arc * 0.5f + RandRange(0, s.arc));
            // The square root spreads particles evenly over the area. A random 0.25 gives half the
            // radius, and the disc inside that holds a quarter of the area; without the root they
            // would crowd at the centre.
            const float r = s.emitFromEdge ? s.radius : s.radius * std::sqrt(Rand01());
            offset = {std::cos(a * Mathf::Deg2Rad) * r, std::sin(a * Mathf::Deg2Rad) * r};
            dirDeg = a;
            break;
        }
        case ParticleShape::Cone: {
            dirDeg = s.direction + RandRange(-s.angle, s.angle);
            // Here radius is half the length of a base line at right angles to direction.
            // Particles start anywhere along it, independent of the angle they fly at.
            const float along = RandRange(-s.radius, s.radius);
            const float perp = (s.direction + 90) * Mathf::Deg2Rad;
            offset = {std::cos(perp) * along, std::sin(perp) * along};
            break;
        }
        case ParticleShape::Box:
            offset = {RandRange(-0.5f, 0.5f) * s.boxSize.x, RandRange(-0.5f, 0.5f) * s.boxSize.y};
            break;
    }
    // Comes after the switch, so it replaces the direction but leaves the start position the shape
    // gave.
    if (s.randomDirection) dirDeg = RandRange(0, 360);
    const float speed = s.startSpeed.Sample();
    Vector2 vel{std::cos(dirDeg * Mathf::Deg2Rad) * speed, std::sin(dirDeg * Mathf::Deg2Rad) * speed};
    // Emit can be called on an idle system that has left the frame loop; without this its
    // particles would hang still and never age.
    if (m_Alive == 0) ResumeUpdate();
    Particle& p = m_Pool[m_Alive++];
    if (s.simulationSpace == ParticleSpace::World) {
        // Into world orientation and scale; local particles get both when drawn.
        p.position = origin + Vector2{offset.x * cosR - offset.y * sinR, offset.x * sinR + offset.y * cosR} * scale;
        // Turned and scaled like the position: with a 90 degree turn and scale 2, (1, 0) becomes
        // (0, 2). From here on the particle no longer follows the emitter's transform.
        p.velocity = Vector2{vel.x * cosR - vel.y * sinR, vel.x * sinR + vel.y * cosR} * scale;
    } else {
        p.position = offset;
        p.velocity = vel;
    }
    p.age = 0;
    // The lower bound keeps age / lifetime, used in Step and Render, from dividing by zero.
    p.lifetime = std::max(0.01f, s.startLifetime.Sample());
    p.size = s.startSize.Sample();
    p.rotation = s.startRotation.Sample();
    p.rotationSpeed = s.rotationSpeed.Sample();
    p.color = s.randomColorBetween ? Color::Lerp(s.startColor, s.startColor2, Rand01()) : s.startColor;
    p.seed = Rand01();
}

// Works whether or not the system is playing. The pose is read once for the whole batch, and the
// loop ends early when the pool is full.
void ParticleSystem::Emit(int count) {
    Vector2 o;
    float c, sn, sc;
    Origin(o, c, sn, sc);
    for (int i = 0; i < count && m_Alive < static_cast<int>(m_Pool.size()); ++i) SpawnOne(o, c, sn, sc);
}

// Most of a scene's effects are idle at any moment: an idle one leaves the
// frame loop until it plays or emits again.
void ParticleSystem::Update() {
    Step(m_Settings.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    // Tested after Step, which may just have removed the last particle or ended the playing state.
    // During a start delay m_Playing is true, so the clock keeps running.
    if (!m_Playing && m_Alive == 0) PauseUpdate();
}

void ParticleSystem::Simulate(float seconds, bool withChildren) {
    auto sim = [seconds](ParticleSystem& ps) {
        float left = seconds;
        while (left > 0) {
            // Long spans are cut into steps of at most 1/30 s, because drag, gravity and curves
            // are applied once per step. With drag 5, a single step of one second would wipe out
            // all speed, while a 1/30 s step keeps about 83%. The last step takes what is left, so
            // the loop ends at zero.
            const float dt = std::min(left, 1.0f / 30);
            ps.Step(dt);
            left -= dt;
        }
    };
    if (withChildren) ForEachInHierarchy(sim);
    else sim(*this);
}

void ParticleSystem::Step(float dt) {
    // With a time step of 0, as when game time stands still, nothing ages and nothing is emitted.
    if (dt <= 0) return;
    const ParticleSettings& s = m_Settings;
    // Age and move the live particles; dead ones swap out with the last.
    const Vector2 accel = Vector2{0, -kGravity * s.gravityModifier} + s.constantVelocity;
    // Clamped at 0 so that strong drag on a long frame stops a particle instead of throwing it
    // backwards: drag 40 at dt 0.05 would otherwise give a factor of -1.
    const float dragKeep = std::max(0.f, 1 - s.drag * dt);
    // Orbiting turns positions and velocities about the emitter, so outward
    // motion spirals instead of drifting sideways.
    const bool orbits = s.orbitalSpeed != 0;
    float orbitCos = 1, orbitSin = 0;
    Vector2 centre;
    if (orbits) {
        orbitCos = std::cos(s.orbitalSpeed * Mathf::Deg2Rad * dt);
        orbitSin = std::sin(s.orbitalSpeed * Mathf::Deg2Rad * dt);
        // Local positions are already relative to the emitter, so only world space has to look up
        // the centre.
        if (s.simulationSpace == ParticleSpace::World) {
            float c, sn, sc;
            Origin(centre, c, sn, sc);
        }
    }
    for (int i = 0; i < m_Alive;) {
        Particle& p = m_Pool[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The slot now holds a particle not yet handled in this step, so i stays where it is.
            // The order within the pool, and with it the drawing order, changes.
            p = m_Pool[--m_Alive];
            continue;
        }
        p.velocity = (p.velocity + accel * dt) * dragKeep;
        // Scales only the distance moved, not the stored velocity; otherwise the factor would pile
        // up from step to step.
        const float speedMul = s.speedOverLifetime.count ? s.speedOverLifetime.Evaluate(p.age / p.lifetime) : 1.f;
        p.position += p.velocity * (speedMul * dt);
        if (orbits) {
            const Vector2 r = p.position - centre;
            p.position = centre + Vector2{r.x * orbitCos - r.y * orbitSin, r.x * orbitSin + r.y * orbitCos};
            p.velocity = {p.velocity.x * orbitCos - p.velocity.y * orbitSin,
                          p.velocity.x * orbitSin + p.velocity.y * orbitCos};
        }
        p.rotation += p.rotationSpeed * dt;
        ++i;
    }
    // Emission follows the movement loop, so particles born in this step are first moved in the
    // next one.
    if (!m_Playing) return;
    const double before = m_Time;
    m_Time += dt;
    if (m_Emitting && m_Time >= 0) {
        Vector2 o;
        float c, sn, sc;
        Origin(o, c, sn, sc);
        const double duration = std::max(0.01f, s.duration);
        // Emission time within the current cycle; the first emitting frame starts at 0.
        const double t = std::min(m_Time, s.looping ? m_Time : duration);
        // Time spent in the start delay is left out. With the clock going from -0.05 to 0.05, only
        // 0.05 s count; at a rate of 50 that adds 2.5 to the accumulator, which spawns 2 and
        // carries 0.5 over.
        const double emitDt = std::max(0.0, t - std::max(0.0, before));
        m_EmitAccumulator += static_cast<float>(s.rateOverTime * emitDt);
        while (m_EmitAccumulator >= 1) {
            m_EmitAccumulator -= 1;
            SpawnOne(o, c, sn, sc);
        }
        for (int b = 0; b < s.burstCount; ++b) {
            const ParticleBurst& burst = s.bursts[b];
            // A burst fires at least once, then every interval: time 0.5, interval 0.2 and 3
            // cycles give 0.5, 0.7 and 0.9. The loop catches up on all cycles a long frame has
            // passed. Without looping, t stops at duration, so cycles due later never fire.
            while (m_BurstCyclesDone[b] < std::max(1, burst.cycles) &&
                   t >= burst.time + m_BurstCyclesDone[b] * burst.interval) {
                const int n = static_cast<int>(std::lround(burst.count.Sample()));
                for (int k = 0; k < n; ++k) SpawnOne(o, c, sn, sc);
                ++m_BurstCyclesDone[b];
            }
        }
        if (m_Time >= duration) {
            if (s.looping) {
                // Subtracting, rather than setting 0, keeps the overshoot: 2.05 with a duration of
                // 2 goes on from 0.05. The rate has already counted that 0.05, and the next step
                // starts from there, so nothing is emitted twice.
                m_Time -= duration;
                m_BurstCyclesDone.fill(0);
            } else {
                m_Emitting = false;
            }
        }
    }
    // A system that has finished emitting still counts as playing until its last particle is gone;
    // Update can then take it out of the frame loop.
    if (!m_Emitting && m_Alive == 0) m_Playing = false;
}

// Writes the visible particles as quads from the start of the shared buffer and hands them over in
// one draw call. Skipped particles leave no gap, because quads counts only those written.
void ParticleSystem::Render(RenderContext& context, const CameraView& view) {
    if (m_Alive == 0) return;
    const ParticleSettings& s = m_Settings;
    const Sprite* base = s.sprite ? s.sprite : ParticlePresets::FallbackSprite();
    if (!base || !base->texture) return;
    Vector2 origin;
    float cosR, sinR, scale;
    Origin(origin, cosR, sinR, scale);
    const bool local = s.simulationSpace == ParticleSpace::Local;
    const int frames = static_cast<int>(s.frames.size());
    QuadBuffer& quadBuffer = Quads();
    int quads = 0;
    int largest = 0;
    float largestExtent = 0;
    for (int i = 0; i < m_Alive; ++i) {
        const Particle& p = m_Pool[i];
        const float t = p.age / p.lifetime;
        const Color col = p.color * s.colorOverLifetime.Evaluate(t);
        const Color32 k = Color32::From(col);
        if (k.a == 0) continue;
        // The emitter's scale applies to size in local space only; world particles keep the size
        // they were born with.
        const float size = p.size * s.sizeOverLifetime.Evaluate(t) * (local ? scale : 1.f);
        if (size <= 0) continue;
        Vector2 pos = p.position;
        Vector2 vel = p.velocity;
        if (local) {
            pos = origin + Vector2{pos.x * cosR - pos.y * sinR, pos.x * sinR + pos.y * cosR} * scale;
            vel = Vector2{vel.x * cosR - vel.y * sinR, vel.x * sinR + vel.y * cosR};
        }
        const Vector2 c = view.WorldToPixel(pos);
        const Sprite* spr = base;
        if (frames > 0) {
            // Spreads the frames evenly over the lifetime: with 4 frames, t = 0.6 gives 2.4 and so
            // frame 2. The min keeps the index inside the list.
            const int f = std::min(static_cast<int>(t * frames), frames - 1);
            // The single draw call binds the base sprite's texture, so a frame from another
            // texture cannot be shown and the base sprite stays.
            if (s.frames[f] && s.frames[f]->texture == base->texture) spr = s.frames[f];
        }
        // Half extents in pixels, the sprite's aspect kept.
        const float longest = static_cast<float>(std::max(spr->rect.w, spr->rect.h));
        // Half of the longer side. A 64 by 32 sprite of size 1 at 100 pixels per unit gets 50 by
        // 25 as half extents, before quadScale. An empty rect gives a square.
        const float px = size * 0.5f * view.unitsToPixels;
        const float hw = longest > 0 ? px * spr->rect.w / longest * s.quadScale.x : px;
        const float hh = longest > 0 ? px * spr->rect.h / longest * s.quadScale.y : px;
        // Axes of the quad in pixels (y down): ax along the sprite's width, ay up its height.
        Vector2 ax, ay;
        // A particle that hardly moves has no usable direction, so it is drawn by its rotation
        // like a billboard.
        if (s.renderMode == ParticleRenderMode::Stretched && vel.sqrMagnitude() > 1e-8f) {
            const Vector2 d = vel.normalized();
            // The speed part is halved too, as this is a half length: velocityScale 0.1 at speed 4
            // makes the whole quad 0.4 units longer.
            const float len = hw * s.lengthScale + vel.magnitude() * s.velocityScale * 0.5f * view.unitsToPixels;
            ax = Vector2{d.x, -d.y} * len;
            ay = Vector2{-d.y, -d.x} * hh;
        } else {
            float a = p.rotation * Mathf::Deg2Rad;
            if (s.alignToDirection && vel.sqrMagnitude() > 1e-8f) a += std::atan2(vel.y, vel.x);
            const float ca = std::cos(a), sa = std::sin(a);
            ax = Vector2{ca, -sa} * hw;
            ay = Vector2{-sa, -ca} * hh;
        }
        // The sum of squares is enough to compare sizes. The index of the largest quad is kept so
        // it can be swapped to the front; moving its four vertices is enough, because the index
        // pattern is the same for each quad.
        const float extent = ax.sqrMagnitude() + ay.sqrMagnitude();
        if (extent > largestExtent) {
            largestExtent = extent;
            largest = quads;
        }
        const float u0 = spr->u0(), v0 = spr->v0(), u1 = spr->u1(), v1 = spr->v1();
        Vertex* v = &quadBuffer.vertices[static_cast<size_t>(quads) * 4];
        // Corners run bottom left, top left, top right, bottom right, in the order the indices
        // expect. v1 belongs to the bottom edge, since ay points up the sprite.
        v[0] = {c - ax - ay, k, {u0, v1}};
        v[1] = {c - ax + ay, k, {u0, v0}};
        v[2] = {c + ax + ay, k, {u1, v0}};
        v[3] = {c + ax - ay, k, {u1, v1}};
        ++quads;
    }
    if (quads == 0) return;
    // The draw call samples the mip level its first quad needs; a particle
    // just born (or nearly dead) there would blur every other one into blocks.
    if (largest != 0)
        std::swap_ranges(quadBuffer.vertices.begin(), quadBuffer.vertices.begin() + 4,
                         quadBuffer.vertices.begin() + largest * 4);
    context.DrawGeometry(base->texture.get(), quadBuffer.vertices.data(), quads * 4, quadBuffer.indices.data(),
                         quads * 6, s.blend);
}

// Copies the object tree below the original: names, local transforms and particle systems, but no
// other components. The copies start from the settings alone, without the live particles or the
// clock. Because transforms are copied as local values, the clone's place in the world depends on
// the new parent.
ParticleSystem* ParticleSystem::Instantiate(const ParticleSystem& original, Transform* parent) {
    struct Copier {
        static GameObject* Copy(const GameObject& src, Transform* parent, std::string name) {
            GameObject* go = GameObject::Create(std::move(name), parent);
            const Transform* st = src.transform();
            go->transform()->SetLocalPosition(st->localPosition());
            go->transform()->SetLocalRotationZ(st->localRotationZ());
            go->transform()->SetLocalScale(st->localScale());
            if (const auto* ps = src.GetComponent<ParticleSystem>()) {
                ParticleSystem* copy = go->AddComponent<ParticleSystem>(ps->m_Settings);
                copy->SetSortingLayerID(ps->sortingLayerID());
                copy->SetSortingOrder(ps->sortingOrder());
                copy->SetLayer(ps->layer());
                copy->SetMaterial(ps->material());
                copy->m_PresetName = ps->m_PresetName;
            }
            for (Transform* child : st->children()) {
                const GameObject* c = child->gameObject();
                // Objects already marked as destroyed are not carried into the clone.
                if (c->IsDestroyed()) continue;
                GameObject* made = Copy(*c, go->transform(), c->name());
                // Switched off only after its whole subtree is built. The root's own active state
                // is not copied.
                if (!c->activeSelf()) made->SetActive(false);
            }
            return go;
        }
    };
    const GameObject* src = original.gameObject();
    // A system that is not attached to an object has no tree to copy.
    if (!src) return nullptr;
    return Copier::Copy(*src, parent, src->name() + "(Clone)")->GetComponent<ParticleSystem>();
}

}  // namespace engine
