/*
 * Writes through the engine's log to a file in a scratch folder, then reads the file back to check
 * the form of its lines, its permissions and its rotation by size. The log is reached through
 * static calls, so a guard object sets it up and puts it back for each test. Tests close the log
 * before reading, so that they look at finished files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, so callers check the count before they index.
std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct LogDir {
    // Declared before file, which is built from it; members are initialised in this order.
    fs::path dir = fs::temp_directory_path() / ("lucha-logfile-" + std::to_string(getpid()));
    fs::path file = dir / "game.log";
    LogDir() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Log::SetEchoToStderr(false);
    }
    // The log is closed before its folder goes, and the echo is switched back on for whatever test
    // runs next in this process, even when an assertion ended this one early.
    ~LogDir() {
        engine::Log::CloseFile();
        engine::Log::SetEchoToStderr(true);
        fs::remove_all(dir);
    }
};

TEST(LogFile, EveryLineStartsWithItsUtcTimeAndLevelAndTheFileIsPrivate) {
    EXPECT_EQ(engine::FormatLogTime(0), "1970-01-01T00:00:00.000Z");
    // The last three digits are the milliseconds: 1798578245678 is 1798578245 seconds and 678 ms.
    EXPECT_EQ(engine::FormatLogTime(1798578245678), "2026-12-29T21:04:05.678Z");

    LogDir d;
    ASSERT_TRUE(engine::Log::OpenFile(d.file));
    struct stat st {};
    ASSERT_EQ(::stat(d.file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by others from the moment it exists";
    engine::Log::Info("first");
    engine::Log::Warning("second");
    engine::Log::Error("third: with [brackets] and ümlauts");
    engine::Log::CloseFile();
    const std::vector<std::string> lines = Lines(d.file);
    ASSERT_EQ(lines.size(), 3u);
    // "YYYY-MM-DDTHH:MM:SS.mmmZ [level] text"
    auto wellFormed = [](const std::string& l) {
        // In this pattern a 'd' stands for any digit and every other character for itself. The
        // length is checked first, so the loop cannot read past a short line.
        const std::string form = "dddd-dd-ddTdd:dd:dd.dddZ [";
        if (l.size() <= form.size()) return false;
        for (size_t i = 0; i < form.size(); ++i)
            if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(l[i])) : l[i] != form[i]) return false;
        // The level must be followed by at least one character of text; a bare prefix does not
        // count as a line.
        for (const char* level : {"info] ", "warning] ", "error] ", "debug] "})
            if (l.compare(form.size(), std::strlen(level), level) == 0) return l.size() > form.size() + std::strlen(level);
        return false;
    };
    for (const std::string& l : lines) EXPECT_TRUE(wellFormed(l)) << l;
    EXPECT_NE(lines[0].find(" [info] first"), std::string::npos);
    EXPECT_NE(lines[1].find(" [warning] second"), std::string::npos);
    EXPECT_NE(lines[2].find(" [error] third: with [brackets] and ümlauts"), std::string::npos);

    // A later run appends.
    ASSERT_TRUE(engine::Log::OpenFile(d.file));
    engine::Log::Info("fourth");
    engine::Log::CloseFile();
    EXPECT_EQ(Lines(d.file).size(), 4u);
}

TEST(LogFile, PastItsSizeTheFileRotatesKeepingTheLastTwo) {
    LogDir d;
    constexpr std::uintmax_t kMax = 2000;
    // A file already near its bound from an earlier run.
    std::ofstream(d.file) << std::string(kMax - 10, 'o') << '\n';
    // The file already holds 1991 bytes, so the first new line would pass 2000. The log must count
    // what an earlier run left, not only what it writes itself.
    ASSERT_TRUE(engine::Log::OpenFile(d.file, kMax));
    const int kLines = 400;  // about 60 bytes each: several times the bound
    // Some 62 bytes a line with the newline makes nearly 25,000 bytes, enough for about a dozen
    // rotations, so the oldest files must have been dropped along the way.
    for (int i = 0; i < kLines; ++i) engine::Log::Info("line " + std::to_string(i) + " " + std::string(20, 'x'));
    engine::Log::CloseFile();

    const fs::path one = d.dir / "game.log.1", two = d.dir / "game.log.2";
    ASSERT_TRUE(fs::exists(one));
    ASSERT_TRUE(fs::exists(two));
    EXPECT_FALSE(fs::exists(d.dir / "game.log.3"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(d.dir)) {
        ++files;
        EXPECT_LE(fs::file_size(e.path()), kMax) << e.path();
    }
    EXPECT_EQ(files, 3);
    // Newest in the file, the one before in .1, older in .2; no line cut in two.
    const auto now = Lines(d.file), previous = Lines(one), older = Lines(two);
    ASSERT_FALSE(now.empty());
    EXPECT_NE(now.back().find("line " + std::to_string(kLines - 1) + " "), std::string::npos) << now.back();
    ASSERT_FALSE(previous.empty());
    auto number = [](const std::string& l) { return std::stoi(l.substr(l.find("line ") + 5)); };
    // Neighbouring files must hold consecutive numbers, which proves that no line is lost or
    // written twice at a rotation.
    EXPECT_EQ(number(previous.back()) + 1, number(now.front()));
    EXPECT_EQ(number(older.back()) + 1, number(previous.front()));
    for (const auto& l : now) EXPECT_EQ(l.back(), 'x');
    struct stat st {};
    ASSERT_EQ(::stat(d.file.c_str(), &st), 0);
    // This file was created by a rotation and not by OpenFile's first opening, and must be just as
    // private.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
