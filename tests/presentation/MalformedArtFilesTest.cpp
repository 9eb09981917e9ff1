// Art index, atlas and table files written wrongly: the load reports them and
// goes on, never throws out of a scene load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "game/presentation/GlobalResources.h"

namespace {

namespace fs = std::filesystem;

// Every test gets a scratch directory of its own and makes it the asset root. The root is shared
// by the whole process, so the earlier value is kept in SetUp and put back in TearDown; without
// that, later tests would look for assets in a deleted directory.
class MalformedArtFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "atlas");
        // The sheet is a valid 16 x 16 opaque white picture, so a refusal in the tests comes from
        // the JSON and not from a missing or broken image.
        std::vector<std::uint8_t> px(16 * 16 * 4, 255);
        ASSERT_TRUE(engine::RenderDevice::WritePng(root / "atlas/sheet.png", px.data(), 16, 16));
        oldRoot = engine::Assets::Root();
        engine::Assets::SetRoot(root);
    }
    void TearDown() override {
        // The root is put back before the directory goes, so it does not name a removed path.
        engine::Assets::SetRoot(oldRoot);
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line loads it. The directory part of rel must already exist; SetUp makes only "atlas".
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

    // The process id keeps parallel runs apart, and the test name keeps the tests of one run
    // apart.
    const fs::path root = fs::temp_directory_path() /
                          ("lucha_bad_art_" + std::to_string(::getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path oldRoot;
    engine::Runtime rt;
};

// Two depths of failure are told apart: a fault in the file's own fields gives back no atlas,
// while a fault inside one sprite drops that sprite and keeps its neighbours.
TEST_F(MalformedArtFiles, AnAtlasWithWrongTypesIsRefusedOrLosesOnlyItsBadSprites) {
    struct Case {
        const char* what;
        const char* text;
        bool loads;        // an atlas comes back
        size_t sprites;    // sprites in it
    };
    // Where a case has sprites "a" and "b", "a" is the bad one and "b" must survive, hence a count
    // of 1. In "w beyond int" both numbers fit an int by themselves, but x + w is 4294967294, past
    // the largest int of 2147483647.
    const Case cases[] = {
        {"not an object", R"([1,2])", false, 0},
        {"image a number", R"({"image":7})", false, 0},
        {"pixelsPerUnit a string", R"({"image":"sheet.png","pixelsPerUnit":"100"})", false, 0},
        {"sprites a list", R"({"image":"sheet.png","sprites":[1]})", false, 0},
        {"x a string", R"({"image":"sheet.png","sprites":{"a":{"x":"1","y":0,"w":4,"h":4},"b":{"w":4,"h":4}}})", true, 1},
        {"w a fraction", R"({"image":"sheet.png","sprites":{"a":{"w":4.5,"h":4}}})", true, 0},
        {"w beyond int", R"({"image":"sheet.png","sprites":{"a":{"x":2147483647,"w":2147483647,"h":4}}})", true, 0},
        {"pivot of strings", R"({"image":"sheet.png","sprites":{"a":{"w":4,"h":4,"pivot":["a","b"]}}})", true, 0},
        {"border too short", R"({"image":"sheet.png","sprites":{"a":{"w":4,"h":4,"border":[1]}}})", true, 0},
        {"trim too short", R"({"image":"sheet.png","sprites":{"a":{"w":4,"h":4,"trim":[1,2]},"b":{"w":4,"h":4,"trim":[1,2,3,4]}}})", true, 1},
        {"trim negative", R"({"image":"sheet.png","sprites":{"a":{"w":4,"h":4,"trim":[0,-1,0,0]}}})", true, 0},
        {"trim huge", R"({"image":"sheet.png","sprites":{"a":{"w":4,"h":4,"trim":[0,0,1e30,0]}}})", true, 0},
        {"sprite not an object", R"({"image":"sheet.png","sprites":{"a":3,"b":{"w":4,"h":4}}})", true, 1},
    };
    for (const Case& c : cases) {
        Write("atlas/case.json", c.text);
        // A fresh capture per case, so an error logged for one case cannot satisfy the check of
        // the next.
        engine::LogCapture cap;
        engine::SpriteAtlasPtr atlas;
        EXPECT_NO_THROW(atlas = engine::SpriteAtlas::Load(root / "atlas/case.json")) << c.what;
        EXPECT_EQ(atlas != nullptr, c.loads) << c.what;
        if (atlas) {
            EXPECT_EQ(atlas->size(), c.sprites) << c.what;
        }
        // Cases that do return an atlas must log an error too; a sprite may not vanish silently.
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "")) << c.what << ": reported";
    }
}

// Each case breaks one side, the index or the tables, and pairs it with a good other side, so the
// logged error can be traced to one file. In the last case both files are well formed, and the
// fault lies in the atlas that the index names.
TEST_F(MalformedArtFiles, BadIndexOrTablesAreReportedAndTheSceneDataStillLoads) {
    struct Case {
        const char* what;
        const char* index;
        const char* tables;
    };
    // The pair fits together: elementLine names the sprite "line", which good.json defines, and
    // the one animation has one frame. The checks after the loop count on these values.
    const char* goodIndex = R"({"atlases":["good"]})";
    const char* goodTables = R"({"elementLine":"line","elementAnimations":[{"name":"NORMAL","frames":[{"id":"_idle0","time":0.2}]}]})";
    const Case cases[] = {
        {"index a list", R"(["good"])", goodTables},
        {"index a string", R"("good")", goodTables},
        {"tables a list", goodIndex, R"([1])"},
        {"line a number", goodIndex, R"({"elementLine":5,"emptySprite":[]})"},
        {"animations an object", goodIndex, R"({"elementAnimations":{"name":"x"}})"},
        {"animation name a number", goodIndex, R"({"elementAnimations":[{"name":1,"frames":[]}]})"},
        {"frame time a string", goodIndex, R"({"elementAnimations":[{"name":"N","frames":[{"id":"a","time":"0.2"}]}]})"},
        {"frames a number", goodIndex, R"({"luchadorAnimations":[{"name":"N","frames":3}]})"},
        {"atlas named by a bad file", R"({"atlases":["broken"]})", goodTables},
    };
    Write("atlas/good.json", R"({"image":"sheet.png","sprites":{"line":{"w":4,"h":4}}})");
    Write("atlas/broken.json", R"({"image":"sheet.png","pixelsPerUnit":"x"})");
    for (const Case& c : cases) {
        Write("atlas/index.json", c.index);
        Write("atlas/tables.json", c.tables);
        auto* gr = engine::GameObject::Create("GlobalResources")->AddComponent<GlobalResources>();
        // Opened after the component is added, so errors logged while it was being created do not
        // count as a report from LoadSceneData.
        engine::LogCapture cap;
        EXPECT_NO_THROW(gr->LoadSceneData(nullptr)) << c.what;
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "")) << c.what << ": reported";
        EXPECT_NE(gr->m_ElementsEmpty, nullptr) << c.what << ": the built-in empty sprite stands in";
        // The old component is destroyed and a frame is run before the next case creates its own.
        engine::Destroy(gr->gameObject());
        rt.Frame(1.0f / 60);
    }
    // The well-formed pair still loads whole.
    Write("atlas/index.json", goodIndex);
    // Both files are written again because the last case left an index that names the broken
    // atlas.
    Write("atlas/tables.json", goodTables);
    auto* gr = engine::GameObject::Create("GlobalResources")->AddComponent<GlobalResources>();
    engine::LogCapture cap;
    EXPECT_TRUE(gr->LoadSceneData(nullptr));
    EXPECT_FALSE(cap.Contains(engine::LogLevel::Error, ""));
    // ASSERT, because the next line reads through the pointer; the size check below guards the [0]
    // in the same way.
    ASSERT_NE(gr->m_ElementLine, nullptr);
    EXPECT_EQ(gr->m_ElementLine->name, "line");
    ASSERT_EQ(gr->m_ElementAnimations.size(), 1u);
    EXPECT_EQ(gr->m_ElementAnimations[0].m_AnimationFrames.size(), 1u);
}

}  // namespace
