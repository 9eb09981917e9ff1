#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/PlayerPrefs.h"

namespace prefs_test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A private folder per test, and a store that starts detached and empty.
class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_Root = fs::temp_directory_path() / ("lucha-prefs-" + std::to_string(::getpid()));
        m_Dir = m_Root / name;
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_File = m_Dir / engine::PlayerPrefs::kFileName;
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
        fs::remove(m_Root, ec);  // only once empty: tests of one process share it
    }

    // Files in the folder whose name starts with "prefs.db.corrupt-" and that
    // are the database itself (not its -wal or -shm companions).
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(m_Dir)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("prefs.db.corrupt-", 0) == 0 && !n.ends_with("-wal") && !n.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    fs::path m_Root;
    fs::path m_Dir;
    fs::path m_File;
};

}  // namespace prefs_test
