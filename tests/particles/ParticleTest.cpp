#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Assets::SetRoot(LUCHA_ASSET_DIR);
        rt = std::make_unique<Runtime>();
    }
    void TearDown() override { rt.reset(); }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-5f; t += kFrame) rt->Frame(kFrame);
    }

    ParticleSystem* Make(const ParticleSettings& s, Transform* parent = nullptr, const char* name = "ps") {
        return GameObject::Create(name, parent)->AddComponent<ParticleSystem>(s);
    }

    static ParticleSettings Burst(int count, float lifetime = 0.5f, int max = 64) {
        ParticleSettings s;
        s.duration = 0.2f;
        s.maxParticles = max;
        s.startLifetime = lifetime;
        s.bursts[0] = {0, MinMax(float(count)), 1, 0.1f};
        s.burstCount = 1;
        return s;
    }

    std::unique_ptr<Runtime> rt;
};

// ---------------------------------------------------------------- emission

TEST_F(Particles, BurstsEmitTheirCountBoundedByThePool) {
    struct Case {
        int count, cycles, max;
        int expected;
    };
    for (const Case c : {Case{10, 1, 64, 10}, Case{10, 3, 64, 30}, Case{10, 3, 25, 25}, Case{0, 1, 8, 0}}) {
        ParticleSettings s = Burst(c.count, 2.0f, c.max);
        s.bursts[0].cycles = c.cycles;
        s.bursts[0].interval = 0.1f;
        s.duration = 1;
        ParticleSystem* ps = Make(s);
        Run(0.5f);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.count << "x" << c.cycles << " into " << c.max;
        EXPECT_EQ(ps->capacity(), c.max);
        Destroy(ps->gameObject());
    }
}

TEST_F(Particles, RateEmitsOverTimeAndLoopingKeepsGoing) {
    ParticleSettings s;
    s.rateOverTime = 20;
    s.duration = 0.5f;
    s.startLifetime = 10;
    s.maxParticles = 200;
    ParticleSystem* once = Make(s);
    s.looping = true;
    ParticleSystem* loop = Make(s);
    Run(2.0f);
    EXPECT_NEAR(once->particleCount(), 10, 1);  // 20/s for its 0.5 s only
    EXPECT_NEAR(loop->particleCount(), 40, 2);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_TRUE(loop->isEmitting());
}

TEST_F(Particles, StartDelayHoldsEmissionBack) {
    ParticleSettings s = Burst(5);
    s.startDelay = 0.3f;
    ParticleSystem* ps = Make(s);
    Run(0.25f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(Particles, LifetimeEndsParticlesAndTheSystemStops) {
    ParticleSystem* ps = Make(Burst(12, 0.4f));
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->IsAlive());
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

// A system that ran out leaves the frame loop; Play or a bare Emit brings it
// back, and its particles age from that frame on.
TEST_F(Particles, AnIdleSystemWakesOnPlayAndOnEmit) {
    ParticleSystem* ps = Make(Burst(6, 0.3f));
    Run(0.5f);
    ASSERT_FALSE(ps->IsAlive());
    ps->Play();
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 6);
    Run(0.4f);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_FALSE(ps->isPlaying());
    Run(0.2f);
    EXPECT_EQ(ps->particleCount(), 3);
    Run(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);  // aged out: the system was stepped while not playing
}

TEST_F(Particles, PlayOnAwakeOffWaitsForPlay) {
    ParticleSettings s = Burst(4);
    s.playOnAwake = false;
    ParticleSystem* ps = Make(s);
    Run(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    Run(0.05f);
    EXPECT_EQ(ps->particleCount(), 4);
}

// ---------------------------------------------------------------- motion

TEST_F(Particles, GravityPullsDownAndLocalSpaceFollowsTheEmitter) {
    Screen::SetSize(90, 160);
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = {0, 0, 0, 1};
    ParticleSettings w = Burst(1, 5);
    w.startSpeed = 0;
    w.startSize = 1;
    w.simulationSpace = ParticleSpace::World;
    ParticleSettings l = w;
    l.simulationSpace = ParticleSpace::Local;
    ParticleSystem* world = Make(w, nullptr, "world");
    world->transform()->SetPosition({-2, 2, 0});
    ParticleSystem* local = Make(l, nullptr, "local");
    local->transform()->SetPosition({2, 2, 0});
    Run(0.1f);
    world->transform()->SetPosition({-2, -2, 0});
    local->transform()->SetPosition({2, -2, 0});
    std::vector<std::uint8_t> px;
    int iw = 0, ih = 0;
    ASSERT_TRUE(RenderDevice::RenderOffscreen(px, iw, ih));
    auto lit = [&](float wx, float wy) {
        const int x = static_cast<int>(45 + wx * 16), y = static_cast<int>(80 - wy * 16);
        return px[(static_cast<size_t>(y) * iw + x) * 4] > 100;
    };
    EXPECT_TRUE(lit(-2, 2));   // the world-space particle stayed where it was born
    EXPECT_FALSE(lit(-2, -2));
    EXPECT_TRUE(lit(2, -2));   // the local one moved with its emitter
    EXPECT_FALSE(lit(2, 2));

    // Gravity: a particle born at rest at y = 3 has fallen after 0.5 s (about 1.2 units).
    Destroy(world->gameObject());
    Destroy(local->gameObject());
    ParticleSettings g = w;
    g.gravityModifier = 1;
    ParticleSystem* grav = Make(g, nullptr, "grav");
    grav->transform()->SetPosition({0, 3, 0});
    Run(0.5f);
    ASSERT_TRUE(RenderDevice::RenderOffscreen(px, iw, ih));
    EXPECT_FALSE(lit(0, 3));
    EXPECT_TRUE(lit(0, 3 - 1.2f));
    Screen::SetSize(540, 960);
}

TEST_F(Particles, EmitterScaleAppliesOnceAndOrbitsTurnAboutTheEmitter) {
    // One particle born on a unit circle's rim straight right of its emitter,
    // at rest, under a parent scaled by 2; after `seconds` it must be lit at
    // `at` (relative to the emitter) and dark where a wrong scale or turn would put it.
    Screen::SetSize(90, 160);
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = {0, 0, 0, 1};
    struct Case {
        ParticleSpace space;
        float orbit, seconds;
        Vector2 at, notAt;
    };
    const Case cases[] = {
        {ParticleSpace::World, 0, 0.1f, {2, 0}, {4, 0}},
        {ParticleSpace::Local, 0, 0.1f, {2, 0}, {4, 0}},
        {ParticleSpace::World, 90, 1.0f, {0, 2}, {2, 0}},
        {ParticleSpace::Local, -90, 1.0f, {0, -2}, {2, 0}},
    };
    std::vector<std::uint8_t> px;
    int iw = 0, ih = 0;
    for (const Case& c : cases) {
        Transform* parent = GameObject::Create("parent")->transform();
        parent->SetPosition({-2, 0, 0});
        parent->SetLocalScale({2, 2, 1});
        ParticleSettings s = Burst(1, 5);
        s.startSpeed = 0;
        s.startSize = 0.5f;
        s.simulationSpace = c.space;
        s.orbitalSpeed = c.orbit;
        s.shape = ParticleShape::Circle;
        s.radius = 1;
        s.emitFromEdge = true;
        s.arc = 0;
        s.direction = 0;
        Make(s, parent);
        Run(c.seconds);
        ASSERT_TRUE(RenderDevice::RenderOffscreen(px, iw, ih));
        auto lit = [&](Vector2 rel) {
            const int x = static_cast<int>(45 + (rel.x - 2) * 16), y = static_cast<int>(80 - rel.y * 16);
            return px[(static_cast<size_t>(y) * iw + x) * 4] > 100;
        };
        const char* space = c.space == ParticleSpace::World ? "world" : "local";
        EXPECT_TRUE(lit(c.at)) << space << " orbit " << c.orbit;
        EXPECT_FALSE(lit(c.notAt)) << space << " orbit " << c.orbit;
        Destroy(parent->gameObject());
        rt->Frame(kFrame);
    }
    Screen::SetSize(540, 960);
}

TEST_F(Particles, ATinyParticleDrawnFirstLeavesTheLargeOnesSharp) {
    // One draw call samples one mip level; a speck first in the pool must not
    // make a large soft circle come out in coarse steps.
    Screen::SetSize(90, 160);
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = {0, 0, 0, 1};
    SpriteAtlasPtr atlas = SpriteAtlas::Create("big-soft", Texture::SoftCircle(512), 512);
    Sprite soft;
    soft.name = "big_soft";
    soft.rect = {0, 0, 512, 512};
    ParticleSettings s;
    s.playOnAwake = false;
    s.startSpeed = 0;
    s.startLifetime = 10;
    s.maxParticles = 4;
    s.sprite = atlas->Add(std::move(soft));
    ParticleSystem* ps = Make(s);
    rt->Frame(kFrame);
    ps->main().startSize = 0.05f;
    ps->Emit(1);
    ps->main().startSize = 5;  // 80 pixels
    ps->Emit(1);
    std::vector<std::uint8_t> px;
    int iw = 0, ih = 0;
    ASSERT_TRUE(RenderDevice::RenderOffscreen(px, iw, ih));
    std::set<int> shades;  // along the radius: a smooth falloff has many
    for (int x = 45; x < 45 + 38; ++x) shades.insert(px[(static_cast<size_t>(80) * iw + x) * 4]);
    EXPECT_GE(shades.size(), 16u);
    Screen::SetSize(540, 960);
}

// ---------------------------------------------------------------- children

TEST_F(Particles, PlayStopAndClearReachTheChildren) {
    ParticleSettings s;
    s.looping = true;
    s.rateOverTime = 30;
    s.startLifetime = 0.5f;
    s.maxParticles = 64;
    s.playOnAwake = false;
    ParticleSystem* root = Make(s, nullptr, "root");
    ParticleSystem* child = Make(s, root->transform(), "child");
    ParticleSystem* grandchild = Make(s, child->transform(), "grandchild");

    root->Play();
    Run(0.3f);
    for (ParticleSystem* ps : {root, child, grandchild}) {
        EXPECT_TRUE(ps->isEmitting()) << ps->name();
        EXPECT_GT(ps->particleCount(), 0) << ps->name();
    }
    // Stop without children stops only the root.
    root->Stop(false);
    EXPECT_FALSE(root->isEmitting());
    EXPECT_TRUE(child->isEmitting());
    EXPECT_GT(root->particleCount(), 0);  // its particles live out
    EXPECT_TRUE(root->IsAlive(false));
    Run(0.6f);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_FALSE(root->IsAlive(false));
    EXPECT_TRUE(root->IsAlive(true));  // the children still play

    // Stop with children, particles still alive, then they die.
    root->Play();
    Run(0.2f);
    root->Stop();
    for (ParticleSystem* ps : {root, child, grandchild}) EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(root->IsAlive());
    Run(0.6f);
    EXPECT_FALSE(root->IsAlive());

    // Stop-and-clear and Clear empty the whole tree at once.
    root->Play();
    Run(0.2f);
    root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    for (ParticleSystem* ps : {root, child, grandchild}) EXPECT_EQ(ps->particleCount(), 0);
    root->Play();
    Run(0.2f);
    root->Clear();
    for (ParticleSystem* ps : {root, child, grandchild}) {
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_TRUE(ps->isEmitting());  // Clear does not stop
    }
}

// ---------------------------------------------------------------- presets

class Presets : public Particles {
protected:
    void SetUp() override {
        Particles::SetUp();
        std::string error;
        ASSERT_TRUE(ParticlePresets::LoadFile(std::string(LUCHA_SOURCE_DIR) + "/assets/particles/presets.json", error))
            << error;
    }
};

TEST_F(Presets, EveryNamedEffectExistsInstantiatesAndPlays) {
    std::vector<std::string> names = {"RoundHitBlue", "RoundHitYellow", "RoundHitRed", "RoundHitGreen",
                                      "LightningStrikeBlueModified", "StarBurst2D", "FireworkBlue",
                                      "BloodExplosionSpikyAnimated", "ConfettiBlastRainbow", "ItemSparkleRainbow",
                                      "MagicNovaBlue", "GoldCoinFountain"};
    for (int w = 1; w <= 5; ++w)
        for (const char* hit : {"Blue", "Yellow", "Red", "Green", "Struck"})
            names.push_back("HitCampaign" + std::to_string(w) + "_" + hit);
    for (const char* kind : {"Horizontal", "Vertical", "Cross", "Radial"}) {
        names.push_back(std::string("PowerupIdle") + kind);
        names.push_back(std::string("PowerupBurst") + kind);
    }
    names.push_back("PowerupBeamHorizontal");
    names.push_back("PowerupBeamVertical");

    Screen::SetSize(90, 160);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    for (const std::string& name : names) {
        ASSERT_TRUE(ParticlePresets::Has(name)) << name;
        ParticleSystem* ps = ParticlePresets::Instantiate(name);
        ASSERT_NE(ps, nullptr) << name;
        EXPECT_EQ(ps->gameObject()->name(), name);
        EXPECT_EQ(ps->presetName(), name);
        Run(0.3f);
        EXPECT_TRUE(ps->IsAlive()) << name;
        int live = 0;
        ps->ForEachInHierarchy([&](ParticleSystem& p) { live += p.particleCount(); });
        EXPECT_GT(live, 0) << name << " shows nothing after 0.3 s";
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(RenderDevice::RenderOffscreen(px, w, h));
        Destroy(ps->gameObject());
        rt->Frame(kFrame);
    }
    Screen::SetSize(540, 960);
}

TEST_F(Presets, BeamsLightEveryCellOfTheirRowOrColumn) {
    // The board is 7 x 7: columns 0.55 apart, rows about 0.51; a beam is
    // placed on the middle of its row or column and must reach both ends.
    Screen::SetSize(540, 960);
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = {0, 0, 0, 1};
    struct Case {
        const char* preset;
        Vector2 step;
    };
    for (const Case c : {Case{"PowerupBeamHorizontal", {0.55f, 0}}, Case{"PowerupBeamVertical", {0, 0.51f}}}) {
        ParticleSystem* ps = ParticlePresets::Instantiate(c.preset);
        ASSERT_TRUE(ps);
        Run(0.1f);
        std::vector<std::uint8_t> px;
        int iw = 0, ih = 0;
        ASSERT_TRUE(RenderDevice::RenderOffscreen(px, iw, ih));
        // Cell centres and edges, out to the far edges of the end tiles.
        for (int half = -7; half <= 7; ++half) {
            const Vector2 at = c.step * (static_cast<float>(half) * 0.5f);
            const int x = static_cast<int>(270 + at.x * 96), y = static_cast<int>(480 - at.y * 96);
            const std::uint8_t* p = &px[(static_cast<size_t>(y) * iw + x) * 4];
            EXPECT_GT(std::max({p[0], p[1], p[2]}), 150) << c.preset << " dark at " << half * 0.5f << " cells";
        }
        Destroy(ps->gameObject());
        rt->Frame(kFrame);
    }
}

TEST_F(Presets, EachPresetHasItsOwnLook) {
    // Presets are data; two identical definitions under different names would
    // be one effect pretending to be two.
    std::ifstream in(std::string(LUCHA_SOURCE_DIR) + "/assets/particles/presets.json");
    const nlohmann::json j = nlohmann::json::parse(in);
    std::set<std::string> looks;
    for (auto it = j["presets"].begin(); it != j["presets"].end(); ++it) {
        nlohmann::json look = it.value();
        look.erase("comment");
        EXPECT_TRUE(looks.insert(look.dump()).second) << it.key() << " duplicates another preset";
    }
}

TEST_F(Presets, ReplayingReusesThePoolAndDoesNotGrow) {
    ParticleSystem* ps = ParticlePresets::Instantiate("RoundHitRed");
    ASSERT_TRUE(ps);
    std::vector<std::pair<const void*, int>> before;
    ps->ForEachInHierarchy([&](ParticleSystem& p) { before.push_back({p.poolData(), p.capacity()}); });
    const size_t objects = rt->LiveObjectCount();
    Run(0.1f);
    int firstCount = 0;
    ps->ForEachInHierarchy([&](ParticleSystem& p) { firstCount += p.particleCount(); });
    Run(1.0f);
    EXPECT_FALSE(ps->IsAlive());
    for (int round = 0; round < 3; ++round) {
        ps->Play();
        Run(0.1f);
        int count = 0;
        ps->ForEachInHierarchy([&](ParticleSystem& p) { count += p.particleCount(); });
        EXPECT_GT(count, 0);
        EXPECT_LE(count, firstCount + 6);  // random burst sizes, but the same order
        Run(1.0f);
    }
    std::vector<std::pair<const void*, int>> after;
    ps->ForEachInHierarchy([&](ParticleSystem& p) { after.push_back({p.poolData(), p.capacity()}); });
    EXPECT_EQ(before, after);
    EXPECT_EQ(rt->LiveObjectCount(), objects);
}

TEST_F(Presets, InstantiatingACopyKeepsTheTreeAndSettings) {
    Transform* anchor = GameObject::Create("anchor")->transform();
    ParticleSystem* original = ParticlePresets::Instantiate("FireworkBlue");
    original->gameObject()->SetActive(false);  // a template: not simulated
    ParticleSystem* copy = ParticleSystem::Instantiate(*original, anchor);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->gameObject()->name(), "FireworkBlue(Clone)");
    EXPECT_TRUE(copy->gameObject()->activeInHierarchy());
    EXPECT_EQ(copy->transform()->parent(), anchor);
    EXPECT_EQ(copy->transform()->childCount(), original->transform()->childCount());
    ASSERT_GT(copy->transform()->childCount(), 0);
    auto* childCopy = copy->transform()->GetChild(0)->gameObject()->GetComponent<ParticleSystem>();
    auto* childOrig = original->transform()->GetChild(0)->gameObject()->GetComponent<ParticleSystem>();
    ASSERT_TRUE(childCopy && childOrig);
    EXPECT_EQ(childCopy->gameObject()->name(), childOrig->gameObject()->name());
    EXPECT_EQ(childCopy->capacity(), childOrig->capacity());
    EXPECT_EQ(childCopy->transform()->localPosition(), childOrig->transform()->localPosition());
    EXPECT_EQ(copy->presetName(), "FireworkBlue");
    Run(0.1f);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_EQ(original->particleCount(), 0);
}

TEST_F(Presets, BadTablesAreRefusedWithTheirPlaceAndTheOldTableStays) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"presets":{"A":{"lifetme":1}}})", "A.lifetme: unknown field"},
        {R"({"presets":{"A":{"children":[{"color":"#12"}]}}})", "A.children[0].color"},
        {R"({"presets":{"A":{"bursts":[{"count":"many"}]}}})", "A.bursts.count"},
        {R"({"presets":{"A":{"max":0}}})", "A.max"},
        {R"({"presets":{"A":{"shape":{"type":"star"}}}})", "A.shape.type"},
        {R"({"presets":[]})", "presets"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParticlePresets::LoadJson(nlohmann::json::parse(c.json), error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_TRUE(ParticlePresets::Has("StarBurst2D"));
    LogCapture cap;
    EXPECT_EQ(ParticlePresets::Instantiate("NoSuchEffect"), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "NoSuchEffect"));
}

TEST_F(Presets, UnknownSpritesFallBackToTheSoftCircle) {
    std::string error;
    ASSERT_TRUE(ParticlePresets::LoadJson(
        nlohmann::json::parse(R"({"presets":{"Fallback":{"sprite":"particle_nothing_like_it","bursts":[{"count":3}]}}})"),
        error))
        << error;
    ParticleSystem* ps = ParticlePresets::Instantiate("Fallback");
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->settings().sprite, nullptr);
    ASSERT_TRUE(ParticlePresets::FallbackSprite());
    EXPECT_EQ(ParticlePresets::FallbackSprite()->texture->width(), 64);
}

}  // namespace
