/*
 * Tests name lookup for sprites, effects and fighter art, first with small hand-made tables and
 * temporary asset folders, then with the generated art. Containers are filled first, Initialize
 * turns them into tables by name, and lookups then return either the entry or a shared empty one.
 * Fighter sprites take a separate path through the resource of the loaded world. The asset root is
 * global, so tests that redirect it save the old value and put it back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/PackedImage.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "game/presentation/CharacterResources.h"
#include "game/presentation/GlobalResources.h"
#include "tests/presentation/PresentationFixture.h"

namespace {

using namespace presentation_test;

// Gives each test a filled but not yet initialised GlobalResources, so a test can change the
// containers before it builds the tables.
class GlobalResourcesTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        atlas = MakeAtlas({"empty", "elem0_blue_idle0", "barra0", "barra0", "kesto_00", "kesto_campaign3_hit0_0"});
        gr = engine::GameObject::Create("GlobalResources")->AddComponent<GlobalResources>();
        gr->m_ElementsEmpty = atlas->Find("empty");
        // The null slot is deliberate. Four slots with one null must leave three table entries,
        // the empty sprite being one of them.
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

    // Held for the whole test because the containers store plain pointers to sprites of this
    // atlas.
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
    // An empty name gets the empty sprite like an unknown one, but it is not recorded as a miss.
    // The count of 1 further down depends on that.
    EXPECT_EQ(gr->GetSprite(""), gr->m_ElementsEmpty);
    EXPECT_EQ(gr->GetParticle("StarBurst2D"), star);
    // StarBurst is a prefix of an existing name, so a lookup by partial match would wrongly return
    // that effect.
    EXPECT_EQ(gr->GetParticle("StarBurst"), empty) << "names match whole, not by prefix";
    EXPECT_EQ(gr->m_ElementSprites.size(), 3u) << "empty slots are skipped";
    // Misses are remembered once each, for the driver's art review; asking
    // for no name at all is not a miss.
    gr->GetSprite("barra7");
    // barra7 has been asked for twice by now and the empty name once, yet a single entry is kept.
    EXPECT_EQ(gr->missingSpriteRequests().size(), 1u);
    EXPECT_EQ(gr->missingSpriteRequests().count("barra7"), 1u);
    EXPECT_EQ(gr->missingParticleRequests().count("StarBurst"), 1u);
}

TEST_F(GlobalResourcesTest, RepeatedNamesAreReportedAndTheFirstEntryKeepsIt) {
    // A second atlas gives a different sprite object with the same name, so the pointer comparison
    // below shows which of the two won.
    auto other = MakeAtlas({"barra0"});
    engine::ParticleSystem* star2 = MakeEffect("StarBurst2D", lib->transform());
    gr->m_ElementSpritesContainer.push_back(other->Find("barra0"));
    gr->m_ElementParticlesContainer.push_back(star2);
    // The capture has to exist before Initialize, since repeated names are reported while the
    // tables are built.
    engine::LogCapture cap;
    gr->Initialize();
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "repeated sprite name barra0"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "repeated particle name StarBurst2D"));
    // The duplicates were appended last, so keeping the first entry means the fixture's own
    // objects still answer.
    EXPECT_EQ(gr->GetSprite("barra0"), atlas->Find("barra0"));
    EXPECT_EQ(gr->GetParticle("StarBurst2D"), star);
    EXPECT_EQ(gr->GetSprite("elem0_blue_idle0")->name, "elem0_blue_idle0") << "the rest is still bound";
}

TEST_F(GlobalResourcesTest, InitializeRebuildsTheTablesAnew) {
    gr->Initialize();
    // The new containers leave out barra0 and StarBurst2D. If Initialize only added to the old
    // tables, both would still resolve.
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
    // A lookup before a world is loaded must cope with the absent resource and fall back to the
    // empty sprite.
    EXPECT_EQ(gr->GetSpriteLuchador("kesto_00"), gr->m_ElementsEmpty) << "no world loaded yet";
    // The null in the list is allowed and must not stop the sprites on either side of it from
    // being bound.
    gr->m_CharacterResources = CharacterResources::FromSprites({atlas->Find("kesto_00"), nullptr,
                                                                atlas->Find("kesto_campaign3_hit0_0")});
    EXPECT_EQ(gr->GetSpriteLuchador("kesto_00"), atlas->Find("kesto_00"));
    // The loaded set holds the campaign3 variant, so asking for the campaign2 spelling is a miss
    // and not a near match.
    EXPECT_EQ(gr->GetSpriteLuchador("kesto_campaign2_hit0_0"), gr->m_ElementsEmpty);
    EXPECT_FALSE(gr->m_CharacterResources->ContainsRequest("barra0")) << "global sprites are not fighter sprites";
    EXPECT_TRUE(gr->m_CharacterResources->m_IsInitialized);
}

// A scene asks for the pages it draws: the shared page and its world's are
// decoded, other worlds' are not, and a page that cannot be decoded costs only
// its own sprites, reported missing like names the tables lack.
TEST_F(GlobalResourcesTest, RequiredPagesAreTheWorldsAndABrokenPagesSpritesAreMissing) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const fs::path root = fs::temp_directory_path() / ("lucha-pages-" + std::to_string(::getpid()));
    fs::create_directories(root / "atlas");
    // 8 x 4 pixels with 4 bytes each make 128 bytes, matching the width and height written for
    // each page.
    std::vector<std::uint8_t> px(8 * 4 * 4, 200);
    std::string error;
    for (const char* page : {"shared.ltx", "w0.ltx", "w1.ltx"})
        ASSERT_TRUE(engine::PackedImage::Write(root / "atlas" / page, 8, 4, px.data(), error)) << error;
    // Cutting the file to 20 bytes leaves the page present but impossible to decode, which is a
    // different case from a missing file.
    fs::resize_file(root / "atlas/w1.ltx", 20);
    // A page without a world entry is shared; the others belong to worlds 0 and 1. Each sprite
    // names its page by position in the list, so elem1_px lies on the broken one.
    std::ofstream(root / "atlas/pagetest.json") << R"({"pixelsPerUnit":100,"pages":[
        {"image":"shared.ltx","width":8,"height":4}, {"image":"w0.ltx","width":8,"height":4,"world":0},
        {"image":"w1.ltx","width":8,"height":4,"world":1}],
      "sprites":{"white_px":{"page":0,"x":0,"y":0,"w":4,"h":4}, "elem0_px":{"page":1,"x":0,"y":0,"w":4,"h":4},
                 "elem1_px":{"page":2,"x":0,"y":0,"w":4,"h":4}}})";
    const fs::path oldRoot = engine::Assets::Root();
    // Asset paths are resolved against this root, so it must point at the temporary folder before
    // pages are required or the atlas is loaded.
    engine::Assets::SetRoot(root);
    gr->Initialize();
    engine::LogCapture cap;
    // World 1 needs the shared page and w1.ltx, so w0.ltx should stay undecoded even though the
    // same index lists it.
    gr->RequirePages({"pagetest"}, 1);
    // The cached load gives the atlas that RequirePages worked on, so the residency seen below is
    // the result of that call.
    auto atlas = engine::SpriteAtlas::LoadCached("atlas/pagetest.json");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->Find("white_px")->texture->resident());
    EXPECT_FALSE(atlas->Find("elem0_px")->texture->resident()) << "another world's page was decoded";
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, (root / "atlas/w1.ltx").string()));
    // The undecodable page shows up in the same miss list as unknown names, while the sprite on
    // the intact shared page does not.
    EXPECT_TRUE(gr->missingSpriteRequests().count("elem1_px"));
    EXPECT_FALSE(gr->missingSpriteRequests().count("white_px"));
    engine::Assets::SetRoot(oldRoot);
    fs::remove_all(root);
}

// A packed world resource on disk, loaded by path as the match start does.
// World 7 keeps it apart from the real art, which other tests load.
TEST_F(GlobalResourcesTest, LoadsTheWorldsPackedResourceByPath) {
    namespace fs = std::filesystem;
    // A separate folder per process, as for the page test, so that parallel runs do not overwrite
    // each other's image and index.
    const fs::path root = fs::temp_directory_path() / ("lucha-charres-" + std::to_string(::getpid()));
    fs::create_directories(root / "CharacterResources");
    // 128 bytes again: one 8 x 4 image that holds two 4 x 4 sprites side by side.
    std::vector<std::uint8_t> px(8 * 4 * 4, 200);
    ASSERT_TRUE(engine::RenderDevice::WritePng(root / "CharacterResources/P_CharacterResources_Campaign7.png",
                                               px.data(), 8, 4));
    // The index carries the same base name as the image, with the world number at the end. The two
    // sprites differ in x, 0 against 4, so a lookup can show which rectangle it got.
    std::ofstream(root / "CharacterResources/P_CharacterResources_Campaign7.json")
        << nlohmann::json{{"image", "P_CharacterResources_Campaign7.png"},
                          {"pixelsPerUnit", 100},
                          {"sprites",
                           {{"lumbo_00", {{"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"pivot", {0.5, 0}}}},
                            {"lumbo_hurt_0", {{"x", 4}, {"y", 0}, {"w", 4}, {"h", 4}, {"pivot", {0.5, 0}}}}}}}
               .dump();
    const fs::path oldRoot = engine::Assets::Root();
    engine::Assets::SetRoot(root);
    gr->Initialize();

    engine::LogCapture cap;
    // The number picks the file: 7 leads to P_CharacterResources_Campaign7 below the asset root
    // set above.
    gr->LoadCharacterResources(7);
    EXPECT_TRUE(cap.Contains("Trying to load assets"));
    ASSERT_NE(gr->m_CharacterResources, nullptr);
    EXPECT_EQ(gr->loadedCampaign(), 7);
    const engine::Sprite* s = gr->GetSpriteLuchador("lumbo_hurt_0");
    ASSERT_NE(s, gr->m_ElementsEmpty);
    // An x of 4 belongs to the second sprite, which shows that the rectangle was read from the
    // index and matched to the right name.
    EXPECT_EQ(s->rect.x, 4);
    // The same world again shares the loaded resource.
    auto first = gr->m_CharacterResources;
    // Comparing the pointers shows that the second load hands back the same object and does not
    // build a new one.
    gr->LoadCharacterResources(7);
    EXPECT_EQ(gr->m_CharacterResources, first);

    // The failed load also lets go of world 7. lumbo_00 resolved before and now gives the empty
    // sprite, and the loaded campaign reads -1, so stale fighters cannot appear in another world.
    gr->LoadCharacterResources(3);  // not packed: reported, and no fighter sprites
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "P_CharacterResources_Campaign3"));
    EXPECT_EQ(gr->GetSpriteLuchador("lumbo_00"), gr->m_ElementsEmpty);
    EXPECT_EQ(gr->loadedCampaign(), -1);
    // Restored because the root is global and later tests would otherwise look in the folder
    // deleted next.
    engine::Assets::SetRoot(oldRoot);
    fs::remove_all(root);
}

}  // namespace

namespace {

// The generated art and effect presets answer every name the game looks up,
// spelled as the game spells them (not from the generator's own list).
TEST(ShippedArt, EveryNameTheGameLooksUpResolves) {
    // The art is generated, so it may be absent. Stopping here gives one clear failure instead of
    // a long list of missing names.
    ASSERT_TRUE(std::filesystem::exists(std::string(LUCHA_ASSET_DIR) + "/atlas/index.json"));
    const auto oldRoot = engine::Assets::Root();
    engine::Assets::SetRoot(LUCHA_ASSET_DIR);
    engine::Screen::SetSize(540, 960);
    engine::Runtime rt;
    auto* holder = engine::GameObject::Create("GlobalResources");
    auto* gr = holder->AddComponent<GlobalResources>();
    // Opened before the scene data is loaded, so that complaints about presets or repeated names
    // from either of the next two calls are caught.
    engine::LogCapture cap;
    // Loading fills the containers that Initialize then turns into tables, so the two calls cannot
    // be swapped.
    ASSERT_TRUE(gr->LoadSceneData(holder->transform()));
    gr->Initialize();
    EXPECT_FALSE(cap.Contains("without a preset")) << "every named effect has a preset";
    EXPECT_FALSE(cap.Contains(engine::LogLevel::Error, "repeated"));

    ASSERT_NE(gr->m_ElementsEmpty, nullptr);
    EXPECT_EQ(gr->m_ElementsEmpty->name, "empty");
    EXPECT_NE(gr->m_ElementLine, nullptr);
    EXPECT_NE(gr->m_ElementBadLine, nullptr);
    EXPECT_EQ(gr->m_LuchadorNames.size(), 2u);
    ASSERT_EQ(gr->m_PowerupNames.size(), 4u);
    ASSERT_EQ(gr->m_ElementAnimations.size(), 7u);
    ASSERT_EQ(gr->m_LuchadorAnimations.size(), 8u);
    // The order is part of the contract: the fighter checks below pick animations by index, such
    // as 1 for HURT and 7 for SLIMED.
    const char* states[] = {"HIT_0", "HURT", "HIT_1", "HIT_2", "HIT_3", "DEFEAT", "IDLE", "SLIMED"};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(gr->m_LuchadorAnimations[i].m_AnimationName, states[i]);
    // Switching between animations 0 and 1 while keeping the frame number is only valid if both
    // have equally many frames.
    EXPECT_EQ(gr->m_ElementAnimations[0].m_AnimationFrames.size(), gr->m_ElementAnimations[1].m_AnimationFrames.size())
        << "a selection keeps the frame index";

    // Misses are collected rather than failed one by one, so a single run reports how many names
    // are absent.
    std::vector<std::string> missing;
    // An unresolved name comes back as the empty sprite, so comparing pointers with it is enough
    // to detect a miss.
    auto need = [&](const std::string& name) {
        if (gr->GetSprite(name) == gr->m_ElementsEmpty) missing.push_back(name);
    };
    const char* colours[] = {"blue", "yellow", "red", "green"};
    for (int w = 0; w < 5; ++w) {
        for (int c = 0; c < 4; ++c) {
            // World, colour and frame id are joined without anything between the last two, so the
            // frame id brings its own separator: elem0_blue with _idle0 gives elem0_blue_idle0.
            const std::string elem = "elem" + std::to_string(w) + "_" + colours[c];
            for (size_t s : {0u, 1u, 2u})
                for (const auto& f : gr->m_ElementAnimations[s].m_AnimationFrames) need(elem + f.m_FrameID);
            const std::string cs = std::to_string(c);
            // The campaign number counts from 1 while w counts from 0, so w = 0 with colour 0 asks
            // for hit_campaign1_0.
            need("hit_campaign" + std::to_string(w + 1) + "_" + cs);
            // The first world uses the short form: w = 0 gives hitBig0, while w = 1 gives
            // hitBig_campaign2_0. Each form also needs a variant ending in _old.
            const std::string big = w == 0 ? "hitBig" + cs : "hitBig_campaign" + std::to_string(w + 1) + "_" + cs;
            need(big);
            need(big + "_old");
        }
        // Place, medal and campaign names use w as it is, but the ranking names use w + 1, so
        // world 4 needs both Place_4 and ranking_world_5.
        need("Place_" + std::to_string(w));
        need("belt_medal_" + std::to_string(w));
        need("campaign_" + std::to_string(w));
        need("campaign_" + std::to_string(w) + "_locked");
        need("ranking_world_" + std::to_string(w + 1));
        need("ranking_world_" + std::to_string(w + 1) + "_selected");
    }
    // Power-ups are checked for animations 2, 3, 4 and 6 only. The frame id is appended directly
    // to the power-up's name.
    for (const auto& p : gr->m_PowerupNames)
        for (size_t s : {2u, 3u, 4u, 6u})
            for (const auto& f : gr->m_ElementAnimations[s].m_AnimationFrames) need(p + f.m_FrameID);
    for (int id = 0; id < 2; ++id) {
        const std::string d = std::to_string(id);
        // These prefixes end in the fighter's number, 0 or 1, giving names such as barra0 and
        // versus_barra_1.
        for (const char* n : {"barra", "nerdIcon_", "letrero_", "versus_barra_", "fx_", "subfx_"}) need(n + d);
        need(gr->m_LuchadorNames[static_cast<size_t>(id)] + "00");
    }
    for (const char* n : {"good_job", "final_round", "round_final", "Btn_MusicNSounds", "Btn_MuteMusic", "Btn_MuteAll",
                          "belt_medal_empty", "powerup_locked", "arcade", "arcade_locked", "ranking_tab",
                          "ranking_tab_selected", "ranking_world_holder", "ranking_world_holder_selected"})
        need(n);

    // Fighters: each world's packed resource, with the hit prefixes out of world order.
    const char* hitPrefix[] = {"campaign3_", "campaign2_", "campaign4_", "campaign5_", "campaign1_"};
    const char* slime[] = {"green_", "blue_", "orange_", "yellow_"};
    for (int w = 0; w < 5; ++w) {
        // Each pass replaces the fighter set, so the lookups below see this world's sprites and no
        // others.
        gr->LoadCharacterResources(w);
        // Stops the test if a resource fails to load, as each fighter name of that world would
        // otherwise be listed as missing.
        ASSERT_EQ(gr->loadedCampaign(), w);
        for (const auto& n : gr->m_LuchadorNames) {
            // Fighter names go through their own lookup, and the world is put in front because the
            // same name is checked in several worlds.
            auto needF = [&](const std::string& name) {
                if (gr->GetSpriteLuchador(name) == gr->m_ElementsEmpty)
                    missing.push_back("world " + std::to_string(w) + ": " + name);
            };
            // HURT, DEFEAT and IDLE are spelled the same in each world: fighter name, then frame
            // id.
            for (size_t s : {1u, 5u, 6u})
                for (const auto& f : gr->m_LuchadorAnimations[s].m_AnimationFrames) needF(n + f.m_FrameID);
            // The four HIT states carry a world prefix between name and frame id. World 0 takes
            // campaign3_, giving names like kesto_campaign3_hit0_0.
            for (size_t s : {0u, 2u, 3u, 4u})
                for (const auto& f : gr->m_LuchadorAnimations[s].m_AnimationFrames) needF(n + hitPrefix[w] + f.m_FrameID);
            // The slimed poses are required in world 1 alone, once for each of the four slime
            // colours.
            if (w == 1)
                for (const char* p : slime)
                    for (const auto& f : gr->m_LuchadorAnimations[7].m_AnimationFrames) needF(n + p + f.m_FrameID);
        }
    }
    // gtest evaluates the streamed text only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();

    // The effects are compared with the empty particle, which is what an unknown effect name
    // returns.
    for (const char* e : {"RoundHitBlue", "RoundHitYellow", "RoundHitRed", "RoundHitGreen", "LightningStrikeBlueModified",
                          "StarBurst2D", "FireworkBlue", "BloodExplosionSpikyAnimated", "ConfettiBlastRainbow",
                          "ItemSparkleRainbow", "MagicNovaBlue", "GoldCoinFountain"})
        EXPECT_NE(gr->GetParticle(e), gr->m_ElementsEmptyParticle) << e;
    // The hit lists hold direct pointers rather than names, so an unfilled slot shows up as null
    // and not as the empty particle.
    for (int w = 0; w < 5; ++w)
        for (engine::ParticleSystem* ps : *gr->HitParticlesOfWorld(w)) EXPECT_NE(ps, nullptr) << "world " << w;
    engine::Assets::SetRoot(oldRoot);
}

}  // namespace
