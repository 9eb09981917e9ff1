#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "game/presentation/CharacterResources.h"
#include "game/presentation/GlobalResources.h"
#include "tests/presentation/PresentationFixture.h"

namespace {

using namespace presentation_test;

class GlobalResourcesTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        atlas = MakeAtlas({"empty", "elem0_blue_idle0", "barra0", "barra0", "kesto_00", "kesto_campaign3_hit0_0"});
        gr = engine::GameObject::Create("GlobalResources")->AddComponent<GlobalResources>();
        gr->m_ElementsEmpty = atlas->Find("empty");
        gr->m_ElementSpritesContainer = {atlas->Find("elem0_blue_idle0"), nullptr, atlas->Find("barra0"),
                                         atlas->Find("empty")};
        lib = engine::GameObject::Create("Effects");
        lib->SetActive(false);
        blue = MakeEffect("RoundHitBlue", lib->transform());
        star = MakeEffect("StarBurst2D", lib->transform());
        empty = MakeEffect("EmptyParticle", lib->transform());
        gr->m_ElementsEmptyParticle = empty;
        gr->m_ElementParticlesContainer = {blue, star};
    }

    engine::SpriteAtlasPtr atlas;
    GlobalResources* gr = nullptr;
    engine::GameObject* lib = nullptr;
    engine::ParticleSystem *blue = nullptr, *star = nullptr, *empty = nullptr;
};

TEST_F(GlobalResourcesTest, NamesResolveAndUnknownNamesGiveTheEmptyEntries) {
    gr->Initialize();
    EXPECT_EQ(GlobalResources::Instance(), gr);
    EXPECT_EQ(gr->GetSprite("barra0"), atlas->Find("barra0"));
    EXPECT_EQ(gr->GetSprite("elem0_blue_idle0")->name, "elem0_blue_idle0");
    EXPECT_EQ(gr->GetSprite("barra7"), gr->m_ElementsEmpty);
    EXPECT_EQ(gr->GetSprite(""), gr->m_ElementsEmpty);
    EXPECT_EQ(gr->GetParticle("StarBurst2D"), star);
    EXPECT_EQ(gr->GetParticle("StarBurst"), empty) << "names match whole, not by prefix";
    EXPECT_EQ(gr->m_ElementSprites.size(), 3u) << "empty slots are skipped";
    // Misses are remembered once each, for the driver's art review.
    gr->GetSprite("barra7");
    EXPECT_EQ(gr->missingSpriteRequests().size(), 2u);
    EXPECT_EQ(gr->missingParticleRequests().count("StarBurst"), 1u);
}

TEST_F(GlobalResourcesTest, RepeatedNamesAreReportedAndTheFirstEntryKeepsIt) {
    auto other = MakeAtlas({"barra0"});
    engine::ParticleSystem* star2 = MakeEffect("StarBurst2D", lib->transform());
    gr->m_ElementSpritesContainer.push_back(other->Find("barra0"));
    gr->m_ElementParticlesContainer.push_back(star2);
    engine::LogCapture cap;
    gr->Initialize();
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "repeated sprite name barra0"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "repeated particle name StarBurst2D"));
    EXPECT_EQ(gr->GetSprite("barra0"), atlas->Find("barra0"));
    EXPECT_EQ(gr->GetParticle("StarBurst2D"), star);
    EXPECT_EQ(gr->GetSprite("elem0_blue_idle0")->name, "elem0_blue_idle0") << "the rest is still bound";
}

TEST_F(GlobalResourcesTest, InitializeRebuildsTheTablesAnew) {
    gr->Initialize();
    gr->m_ElementSpritesContainer = {atlas->Find("kesto_00")};
    gr->m_ElementParticlesContainer = {blue};
    gr->Initialize();
    EXPECT_EQ(gr->GetSprite("barra0"), gr->m_ElementsEmpty);
    EXPECT_EQ(gr->GetSprite("kesto_00"), atlas->Find("kesto_00"));
    EXPECT_EQ(gr->GetParticle("StarBurst2D"), empty);
}

TEST_F(GlobalResourcesTest, EmptySpriteIsNeverNull) {
    gr->m_ElementsEmpty = nullptr;
    gr->Initialize();
    const engine::Sprite* s = gr->GetSprite("nothing");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(gr->GetSpriteLuchador("nothing"), s);
}

TEST_F(GlobalResourcesTest, FighterSpritesComeFromTheLoadedWorldOnly) {
    gr->Initialize();
    EXPECT_EQ(gr->GetSpriteLuchador("kesto_00"), gr->m_ElementsEmpty) << "no world loaded yet";
    gr->m_CharacterResources = CharacterResources::FromSprites({atlas->Find("kesto_00"), nullptr,
                                                                atlas->Find("kesto_campaign3_hit0_0")});
    EXPECT_EQ(gr->GetSpriteLuchador("kesto_00"), atlas->Find("kesto_00"));
    EXPECT_EQ(gr->GetSpriteLuchador("kesto_campaign2_hit0_0"), gr->m_ElementsEmpty);
    EXPECT_FALSE(gr->m_CharacterResources->ContainsRequest("barra0")) << "global sprites are not fighter sprites";
    EXPECT_TRUE(gr->m_CharacterResources->m_IsInitialized);
}

// A packed world resource on disk, loaded by path as the match start does.
TEST_F(GlobalResourcesTest, LoadsTheWorldsPackedResourceByPath) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("lucha-charres-" + std::to_string(::getpid()));
    fs::create_directories(root / "CharacterResources");
    std::vector<std::uint8_t> px(8 * 4 * 4, 200);
    ASSERT_TRUE(engine::RenderDevice::WritePng(root / "CharacterResources/P_CharacterResources_Campaign2.png",
                                               px.data(), 8, 4));
    std::ofstream(root / "CharacterResources/P_CharacterResources_Campaign2.json")
        << nlohmann::json{{"image", "P_CharacterResources_Campaign2.png"},
                          {"pixelsPerUnit", 100},
                          {"sprites",
                           {{"lumbo_00", {{"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"pivot", {0.5, 0}}}},
                            {"lumbo_hurt_0", {{"x", 4}, {"y", 0}, {"w", 4}, {"h", 4}, {"pivot", {0.5, 0}}}}}}}
               .dump();
    const fs::path oldRoot = engine::Assets::Root();
    engine::Assets::SetRoot(root);
    gr->Initialize();

    engine::LogCapture cap;
    gr->LoadCharacterResources(2);
    EXPECT_TRUE(cap.Contains("Trying to load assets"));
    ASSERT_NE(gr->m_CharacterResources, nullptr);
    EXPECT_EQ(gr->loadedCampaign(), 2);
    const engine::Sprite* s = gr->GetSpriteLuchador("lumbo_hurt_0");
    ASSERT_NE(s, gr->m_ElementsEmpty);
    EXPECT_EQ(s->rect.x, 4);
    // The same world again shares the loaded resource.
    auto first = gr->m_CharacterResources;
    gr->LoadCharacterResources(2);
    EXPECT_EQ(gr->m_CharacterResources, first);

    gr->LoadCharacterResources(3);  // not packed: reported, and no fighter sprites
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "P_CharacterResources_Campaign3"));
    EXPECT_EQ(gr->GetSpriteLuchador("lumbo_00"), gr->m_ElementsEmpty);
    EXPECT_EQ(gr->loadedCampaign(), -1);
    engine::Assets::SetRoot(oldRoot);
    fs::remove_all(root);
}

}  // namespace
