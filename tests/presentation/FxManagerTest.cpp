/*
 * Tests how effects are started at anchors: a request names an effect or a hit index, a matching
 * system under the anchor is replayed, and otherwise a copy of a template is made there. The
 * fixture fills the resource tables with templates and builds nine anchors. The tests then count
 * children and look at play states after running frames. Copies are recognised by the template's
 * name followed by (Clone).
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/flow/SceneSelector.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/GlobalResources.h"
#include "game/presentation/OnMouseFx.h"
#include "tests/presentation/PresentationFixture.h"

namespace {

using namespace presentation_test;

// A match screen in miniature: the effect tables, nine anchors and one world
// hit list per world whose effects are named after the world and entry.
class FxTest : public PresentationTest {
protected:
    // The order matters: the containers and world hit lists are filled first, then Initialize
    // builds the lookup tables, and then the effect manager and its anchors are created. Templates
    // added after Initialize would not be found by name.
    void SetUp() override {
        PresentationTest::SetUp();
        selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
        gr = engine::GameObject::Create("GlobalResources")->AddComponent<GlobalResources>();
        lib = engine::GameObject::Create("Effects");
        // The templates hang under an inactive object so that they serve as sources for copies and
        // do not play in the scene themselves.
        lib->SetActive(false);
        for (const char* n : {"StarBurst2D", "LightningStrikeBlueModified", "FireworkBlue",
                              "BloodExplosionSpikyAnimated", "ConfettiBlastRainbow", "ItemSparkleRainbow",
                              "MagicNovaBlue", "GoldCoinFountain"})
            gr->m_ElementParticlesContainer.push_back(MakeEffect(n, lib->transform()));
        gr->m_ElementsEmptyParticle = MakeEffect("EmptyParticle", lib->transform());
        for (int w = 0; w < 5; ++w)
            for (int i = 0; i < 5; ++i) {
                // The accessor returns a pointer to a const array, so the cast is what lets the
                // test fill the real lists. World 3, entry 1 becomes Hit_3_1, which lets a copy's
                // name tell where it came from.
                auto* list = const_cast<std::array<engine::ParticleSystem*, 5>*>(gr->HitParticlesOfWorld(w));
                (*list)[static_cast<size_t>(i)] =
                    MakeEffect("Hit_" + std::to_string(w) + "_" + std::to_string(i), lib->transform());
            }
        gr->Initialize();
        fx = engine::GameObject::Create("Fx_Manager")->AddComponent<Fx_Manager>();
        for (int a = 0; a < 9; ++a) {
            engine::ParticleSettings none;
            // Anchors must not start on their own, as play states should follow from requests.
            none.playOnAwake = false;
            fx->particle_index.push_back(engine::GameObject::Create("Anchor" + std::to_string(a))
                                             ->AddComponent<engine::ParticleSystem>(none));
        }
    }
    // Anchor i as a transform. Copies become its children, so childCount counts the effects made
    // there.
    engine::Transform* A(int i) { return fx->particle_index[static_cast<size_t>(i)]->transform(); }

    SceneSelector* selector = nullptr;
    GlobalResources* gr = nullptr;
    engine::GameObject* lib = nullptr;
    Fx_Manager* fx = nullptr;
};

TEST_F(FxTest, SecondRequestReplaysTheCopyInsteadOfMakingAnother) {
    rt.Frame(1.0f / 60);
    fx->UseParticles(0, "StarBurst2D");
    ASSERT_EQ(CountChildrenNamed(A(0), "StarBurst2D(Clone)"), 1);
    auto* copy = A(0)->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isPlaying());
    // Kept to compare after the replay. An unchanged pointer shows that the particle storage is
    // reused, not allocated again.
    const void* pool = copy->poolData();
    // One second outlasts the burst, so isPlaying after the next request can only come from a
    // restart.
    Run(1.0f);
    EXPECT_FALSE(copy->isPlaying()) << "a one-shot burst has finished";

    fx->UseParticles(0, "StarBurst2D");
    EXPECT_EQ(CountChildrenNamed(A(0), "StarBurst2D(Clone)"), 1);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_EQ(copy->poolData(), pool);
    // Another effect at the same anchor gets its own single copy.
    fx->UseParticles(0, "FireworkBlue");
    fx->UseParticles(0, "FireworkBlue");
    // Four requests for two different effects leave two children, one per effect.
    EXPECT_EQ(A(0)->childCount(), 2);
}

TEST_F(FxTest, EverySystemOfTheAnchorWhoseNameContainsTheRequestPlays) {
    rt.Frame(1.0f / 60);
    // The two names carry the request at the start and at the end, so a match by prefix or by
    // whole name would miss one of them.
    auto* a = MakeEffect("MagicNovaBlue_front", A(4));
    auto* b = MakeEffect("back_MagicNovaBlue", A(4));
    auto* other = MakeEffect("Sparkles", A(4));
    // Lets whatever began playing on creation run out, so that playing afterwards is due to the
    // request.
    Run(1.0f);
    ASSERT_FALSE(a->isPlaying());
    fx->UseParticles(4, "MagicNovaBlue");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(A(4)->childCount(), 3) << "no copy when something matched";
}

TEST_F(FxTest, UnknownEffectIsReportedAndNothingIsCopied) {
    rt.Frame(1.0f / 60);
    engine::LogCapture cap;
    // The overload taking an anchor index reports at Info level, while the one taking a particle
    // system uses Warning with the same text. Checking the level therefore tells the two calls
    // apart in one capture.
    fx->UseParticles(1, "NoSuchEffect");
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Info, "Particula no eencontrada."));
    fx->UseParticles(fx->particle_index[3], "NoSuchEffect");
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "Particula no eencontrada."));
    // Only indices 0 to 8 exist. An index past the end has to be ignored, even though the effect
    // itself is known.
    fx->UseParticles(42, "StarBurst2D");  // no such anchor
    for (int i = 0; i < 9; ++i) EXPECT_EQ(A(i)->childCount(), 0) << "anchor " << i;
}

TEST_F(FxTest, HitEffectsComeFromTheCurrentWorldsList) {
    // One world per case. World 9 has no hit list, so its null expectation stands for no copies at
    // any anchor.
    struct Case {
        int world;
        const char* expectBlow;  // copy under anchor 2 after UsePlayerParticles(1)
    } cases[] = {{0, "Hit_0_1(Clone)"}, {3, "Hit_3_1(Clone)"}, {4, "Hit_4_1(Clone)"}, {9, nullptr}};
    for (const Case& c : cases) {
        // The world is set before the new manager exists, so the manager meets it from its first
        // frame on.
        selector->m_CampaignID = c.world;
        auto* m = engine::GameObject::Create("Fx")->AddComponent<Fx_Manager>();
        // The anchors are shared between the managers, so copies from the previous case would
        // still be there without the clean-up below.
        m->particle_index = fx->particle_index;
        rt.Frame(1.0f / 60);
        // A zero-length frame follows each Destroy so that the removal can take effect before
        // childCount is read again. Otherwise the loop could keep meeting the same child.
        for (int i = 0; i < 9; ++i)
            while (A(i)->childCount()) engine::Destroy(A(i)->GetChild(0)->gameObject()), rt.Frame(0);
        // Blow 1 lands at anchor 2 with entry 1, and enemy blow 3 at anchor 3 with entry 3. The
        // two hurt calls use entry 4, at anchors 7 and 8. For world 3 that gives Hit_3_1, Hit_3_3
        // and Hit_3_4 twice.
        m->UsePlayerParticles(1);
        m->UseEnemyParticles(3);
        m->UsePlayerHurtParticles();
        m->UseEnemyHurtParticles();
        m->UsePlayerParticles(9);  // out of range: nothing
        if (!c.expectBlow) {
            for (int i = 0; i < 9; ++i) EXPECT_EQ(A(i)->childCount(), 0) << "world " << c.world;
        } else {
            const std::string w = std::to_string(c.world);
            EXPECT_EQ(CountChildrenNamed(A(2), c.expectBlow), 1);
            EXPECT_EQ(CountChildrenNamed(A(3), "Hit_" + w + "_3(Clone)"), 1);
            EXPECT_EQ(CountChildrenNamed(A(7), "Hit_" + w + "_4(Clone)"), 1);
            EXPECT_EQ(CountChildrenNamed(A(8), "Hit_" + w + "_4(Clone)"), 1);
        }
        engine::Destroy(m->gameObject());
    }
}

TEST_F(FxTest, PreviewObjectPlaysGroupsAndSparklesUnderThePointer) {
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    // The camera is moved back along z so that the preview at the origin lies in front of it and
    // the pointer can hit it.
    cam->transform()->SetPosition({0, 0, -10});
    engine::ParticleSettings none;
    none.playOnAwake = false;
    auto* previewPs = engine::GameObject::Create("Preview")->AddComponent<engine::ParticleSystem>(none);
    auto* preview = previewPs->gameObject()->AddComponent<OnMouseFx>();
    preview->particles = previewPs;
    rt.Frame(1.0f / 60);

    // A group request starts several effects at once: this one leaves three copies at anchor 0,
    // the enemy group puts a blood effect at anchor 1, and the banner group leaves three at anchor
    // 4.
    preview->TestFx("PlayerCounterFx");
    EXPECT_EQ(A(0)->childCount(), 3);
    preview->TestFx("EnemyCounterFx");
    EXPECT_EQ(CountChildrenNamed(A(1), "BloodExplosionSpikyAnimated(Clone)"), 1);
    preview->TestFx("BannerFx");
    EXPECT_EQ(A(4)->childCount(), 3);
    for (const char* none : {"PlayerFx", "EnemyFx", "Whatever"}) preview->TestFx(none);
    int total = 0;
    for (int i = 0; i < 9; ++i) total += A(i)->childCount();
    // 3 + 1 + 3 = 7 copies, so the three names in the loop above added none, whether known or not.
    EXPECT_EQ(total, 7);

    engine::DebugLogScope debug;
    engine::LogCapture cap;
    engine::Input::QueuePointerMove({270, 480});  // the screen's centre: over the preview at the origin
    // The queued move is taken up by BeginFrame, so it has to come before the frame that should
    // see the pointer.
    engine::Input::BeginFrame();
    rt.Frame(1.0f / 60);
    rt.Frame(1.0f / 60);
    // Two frames over the preview log twice but leave a single copy, so hovering does not pile up
    // effects.
    EXPECT_EQ(CountChildrenNamed(previewPs->transform(), "GoldCoinFountain(Clone)"), 1);
    EXPECT_EQ(cap.Count("Encima"), 2);
    engine::Input::QueuePointerMove({5, 5});
    engine::Input::BeginFrame();
    rt.Frame(1.0f / 60);
    auto* coins = previewPs->transform()->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>();
    // Emission is checked instead of isPlaying, because particles already in the air may live on
    // after the stop.
    EXPECT_FALSE(coins->isEmitting()) << "leaving stops the sparkle";
    EXPECT_EQ(cap.Count("Encima"), 2);
    // Input state is static, so a pointer position left here would carry over into later tests.
    engine::Input::Reset();
}

}  // namespace
