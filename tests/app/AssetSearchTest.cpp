/*
 * Checks how the game finds its asset folder, in the three steps it is built from: the list of
 * candidate folders, the choice among them by a marker file, and the check that the chosen folder
 * has its required files. The first test works on path text alone, the next two build small folder
 * trees on disk. The last one runs the real executable from an installed-style layout and reads
 * the chosen folder out of its log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder with an empty bin inside, removed again when the test ends. The process id in
// the name keeps test processes running at the same time apart, and the constructor first clears
// what an earlier process with that id may have left.
struct Tree {
    fs::path root = fs::temp_directory_path() / ("lucha-assets-" + std::to_string(getpid()));
    Tree() {
        fs::remove_all(root);
        fs::create_directories(root / "bin");
    }
    ~Tree() { fs::remove_all(root); }
    // Makes the parent folders first, because an ofstream does not create them. The default text
    // is one byte long since an empty file counts as missing; a test that wants that case passes
    // "" itself.
    void File(const fs::path& rel, const std::string& text = "x") {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};

TEST(AssetSearch, AnOverrideIsTheOnlyPlaceElseBesideTheExecutableThenTheInstalledShare) {
    EXPECT_EQ(engine::Assets::SearchOrder("/opt/art", "/usr/bin", "lucha-link"), std::vector<fs::path>{"/opt/art"});
    EXPECT_EQ(engine::Assets::SearchOrder("", "/usr/bin", "lucha-link"),
              (std::vector<fs::path>{"/usr/bin/assets", "/usr/share/lucha-link"}));
    // The share folder is a sibling of the executable's folder: /home/a/game/build gives
    // /home/a/game/share/lucha-link, just as /usr/bin gives /usr/share/lucha-link above.
    EXPECT_EQ(engine::Assets::SearchOrder("", "/home/a/game/build", "lucha-link"),
              (std::vector<fs::path>{"/home/a/game/build/assets", "/home/a/game/share/lucha-link"}));
}

TEST(AssetSearch, TheFirstFolderWithTheMarkerWinsAndAnIncompleteOneIsNamed) {
    Tree t;
    const std::vector<fs::path> order{t.root / "bin" / "assets", t.root / "share" / "lucha-link"};
    struct Case {
        const char* name;
        std::vector<const char*> files;  // relative to t.root
        fs::path expected;
    };
    // The marker is atlas/index.json, and a folder with other files but no marker is unfinished. A
    // complete folder beats an unfinished one even when it comes later in the order. If none is
    // complete, an unfinished build tree is still chosen, so that a later complaint names it; with
    // nothing on disk the last place is the answer.
    const Case cases[] = {
        {"nothing anywhere: the installed place", {}, order[1]},
        {"installed only", {"share/lucha-link/atlas/index.json"}, order[1]},
        {"build tree only", {"bin/assets/atlas/index.json"}, order[0]},
        {"both: the build tree first", {"bin/assets/atlas/index.json", "share/lucha-link/atlas/index.json"}, order[0]},
        {"an unfinished build tree before a complete install", {"bin/assets/text/texts.json",
                                                                "share/lucha-link/atlas/index.json"}, order[1]},
        {"only an unfinished build tree: that one", {"bin/assets/text/texts.json"}, order[0]},
    };
    for (const Case& c : cases) {
        // Both candidates go before each case, so files of the case before cannot decide this one.
        fs::remove_all(t.root / "bin" / "assets");
        fs::remove_all(t.root / "share");
        for (const char* f : c.files) t.File(f);
        EXPECT_EQ(engine::Assets::Locate(order, "atlas/index.json"), c.expected) << c.name;
    }
}

TEST(AssetSearch, TheFirstMissingOrUnreadableFileIsReported) {
    Tree t;
    const fs::path root = t.root / "art";
    const std::vector<std::string> required{"atlas/index.json", "text/texts.json", "icon.png"};
    EXPECT_EQ(engine::Assets::FirstMissing(root, required), "atlas/index.json") << "no folder at all";
    t.File("art/atlas/index.json");
    // Leaves a gap in the middle of the list: the first and third files exist, so the answer has
    // to be the second.
    t.File("art/icon.png");
    EXPECT_EQ(engine::Assets::FirstMissing(root, required), "text/texts.json");
    fs::create_directories(root / "text" / "texts.json");  // a folder where a file should be
    EXPECT_EQ(engine::Assets::FirstMissing(root, required), "text/texts.json");
    // The folder of that name must go first, or the file could not be written in its place.
    fs::remove_all(root / "text");
    t.File("art/text/texts.json", "");  // cut to nothing
    EXPECT_EQ(engine::Assets::FirstMissing(root, required), "text/texts.json");
    t.File("art/text/texts.json", "{}");
    EXPECT_EQ(engine::Assets::FirstMissing(root, required), "");
}

// The real executable laid out as an installed game (games/lucha-link,
// share/lucha-link) with no option or variable naming the assets.
TEST(AssetSearch, AnInstalledLayoutFindsItsAssetsInTheShareFolder) {
    // Placed next to the built binary so that both are normally on one file system, which a hard
    // link needs.
    const fs::path root = fs::path(LUCHA_BINARY).parent_path() / ("installed-layout-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "games");
    fs::create_directories(root / "share");
    std::error_code ec;
    // A hard link is a full directory entry of its own, while a symbolic link could be resolved
    // back to the build folder and find the assets there. If linking fails the binary is copied,
    // and a copy that succeeds clears ec, so the assertion below judges whichever step ran last.
    fs::create_hard_link(LUCHA_BINARY, root / "games" / "lucha-link", ec);
    if (ec) fs::copy_file(LUCHA_BINARY, root / "games" / "lucha-link", ec);
    ASSERT_FALSE(ec) << ec.message();
    fs::create_directory_symlink(LUCHA_ASSET_DIR, root / "share" / "lucha-link");
    const fs::path data = root / "data";
    std::ofstream(root / "quit.jsonl") << "{\"cmd\":\"quit\"}\n";
    // LUCHA_ASSETS is taken out of the environment because an override would be the only place
    // searched and the share folder would go untested. The script holds a single quit, so the run
    // ends by itself with status 0.
    const std::string run = "env -u LUCHA_ASSETS -u DISPLAY \"" + (root / "games" / "lucha-link").string() +
                            "\" --headless --data-dir \"" + data.string() + "\" --script \"" +
                            (root / "quit.jsonl").string() + "\" >/dev/null 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0);
    std::ifstream log(data / "lucha-link.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("assets " + (root / "share" / "lucha-link").string()), std::string::npos) << text;
    fs::remove_all(root);
}

}  // namespace
