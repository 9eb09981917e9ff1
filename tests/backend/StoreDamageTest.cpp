// Every store of the data folder against each kind of damage to its file: the
// bytes are set aside untouched, a fresh store works and keeps a write across
// a restart, and one line says what happened. A store that cannot be opened
// for writing at all never passes a write off as saved.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/storage/SqlDatabase.h"
#include "engine/storage/StoreHealth.h"
#include "services/analytics/HttpAnalytics.h"
#include "services/backend/LocalAuthService.h"
#include "services/backend/LocalDatabaseService.h"
#include "services/backend/OutgoingQueue.h"
#include "services/backend/RestAuthService.h"
#include "tests/support/BackendTesting.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace services::backend;

const std::string kUrl = "http://127.0.0.1:9000/main";

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One store, driven through the service that owns it. `write` stores a
// marker and says whether the store acknowledged it as saved; `read` gives
// the marker a later start finds ("" when none).
struct Store {
    std::string file;
    std::function<bool(const fs::path& dir, const std::string& marker)> write;
    std::function<std::string(const fs::path& dir)> read;
};

RestAuthSettings SessionSettings(const fs::path& dir) {
    RestAuthSettings s;
    s.dataDir = dir;
    s.apiKey = "k";
    s.emulator = "http://127.0.0.1:9";
    return s;
}

services::analytics::HttpAnalyticsSettings Unsent(const fs::path& dir) {
    services::analytics::HttpAnalyticsSettings s;
    s.dataDir = dir;  // no measurement id: events stay in the outbox
    return s;
}

std::vector<Store> Stores() {
    return {
        // The marker is the name of a provider account, so each one is new.
        {LocalAuthService::kFileName,
         [](const fs::path& dir, const std::string& marker) {
             LocalAuthService auth(dir);
             AuthCredential cred;
             cred.providerId = "facebook.com";
             cred.accessToken = "sandbox:" + marker + ":" + marker;
             const auto r = SignInNow([&](AuthService::Callback cb) { auth.SignInWithCredential(cred, std::move(cb)); });
             return r.ok && !engine::StoreHealth::SavingFailed(LocalAuthService::kFileName);
         },
         [](const fs::path& dir) {
             LocalAuthService auth(dir);
             return auth.CurrentUser() ? auth.CurrentUser()->displayName : std::string();
         }},
        {LocalDatabaseService::kFileName,
         [](const fs::path& dir, const std::string& marker) {
             LocalDatabaseService service(dir);
             auto db = service.Instance(kUrl);
             db->Set("marker", marker);
             return db->Flush(std::chrono::seconds(5));
         },
         [](const fs::path& dir) {
             LocalDatabaseService service(dir);
             const auto v = ReadNow(*service.Instance(kUrl), "marker").value;
             return v.is_string() ? v.get<std::string>() : std::string();
         }},
        // The session is written by a sign-in against a server; here its row
        // goes in beside the service, which must find it at its next start.
        {RestAuthService::kFileName,
         [](const fs::path& dir, const std::string& marker) {
             { RestAuthService auth(SessionSettings(dir)); }
             engine::SqlDatabase db;
             std::string error;
             return db.Open(dir / RestAuthService::kFileName, error) &&
                    db.Execute("INSERT OR REPLACE INTO session (key, value) VALUES ('uid', ?), ('refresh', 'r')", {marker});
         },
         [](const fs::path& dir) {
             RestAuthService auth(SessionSettings(dir));
             return auth.CurrentUser() ? auth.CurrentUser()->uid : std::string();
         }},
        {OutgoingQueue::kFileName,
         [](const fs::path& dir, const std::string& marker) {
             OutgoingQueue queue(dir / OutgoingQueue::kFileName);
             while (auto w = queue.Oldest()) queue.Acknowledge(w->id);
             queue.Add(kUrl, QueuedWrite::Kind::Set, "marker", nlohmann::json(marker).dump());
             return queue.IsDurable();
         },
         [](const fs::path& dir) {
             OutgoingQueue queue(dir / OutgoingQueue::kFileName);
             const auto w = queue.Oldest();
             return w ? nlohmann::json::parse(w->body).get<std::string>() : std::string();
         }},
        {services::analytics::HttpAnalytics::kFileName,
         [](const fs::path& dir, const std::string& marker) {
             services::analytics::HttpAnalytics analytics(Unsent(dir));
             return analytics.LogEvent(marker, std::nullopt) &&
                    !engine::StoreHealth::SavingFailed(services::analytics::HttpAnalytics::kFileName);
         },
         [](const fs::path& dir) {
             { services::analytics::HttpAnalytics analytics(Unsent(dir)); }  // opened (and repaired) by its owner first
             engine::SqlDatabase db;
             std::string error;
             std::vector<engine::SqlDatabase::Row> rows;
             if (!db.Open(dir / services::analytics::HttpAnalytics::kFileName, error) ||
                 !db.Execute("SELECT event FROM events ORDER BY id DESC LIMIT 1", {}, &rows) || rows.empty())
                 return std::string();
             return nlohmann::json::parse(engine::SqlDatabase::Text(rows[0][0]))["name"].get<std::string>();
         }},
        {std::string(engine::PlayerPrefs::kFileName),
         [](const fs::path& dir, const std::string& marker) {
             engine::PlayerPrefs::Open(dir / engine::PlayerPrefs::kFileName);
             engine::PlayerPrefs::SetString("marker", marker);
             const bool saved = engine::PlayerPrefs::Flush();
             engine::PlayerPrefs::Close();
             return saved;
         },
         [](const fs::path& dir) {
             engine::PlayerPrefs::Open(dir / engine::PlayerPrefs::kFileName);
             const std::string v = engine::PlayerPrefs::GetString("marker");
             engine::PlayerPrefs::Close();
             return v;
         }},
    };
}

// A kind of damage done to a store that was in use: the bytes the store had
// are changed in place of the file.
struct Damage {
    const char* name;
    std::function<void(const Store&, const fs::path& dir)> make;
};

std::vector<Damage> Damages() {
    return {
        {"random bytes",
         [](const Store&, const fs::path& dir) {
             std::mt19937 rng(18);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             WriteBytes(dir / "victim", bytes);
         }},
        {"cut in half",
         [](const Store& s, const fs::path& dir) {
             const std::string whole = ReadBytes(dir / s.file);
             ASSERT_GE(whole.size(), 2u * 4096) << "too small to cut";
             WriteBytes(dir / "victim", whole.substr(0, whole.size() / 2 / 4096 * 4096));
         }},
        {"zero length", [](const Store&, const fs::path& dir) { WriteBytes(dir / "victim", ""); }},
        {"a folder in its place",
         [](const Store&, const fs::path& dir) {
             fs::create_directory(dir / "victim");
             WriteBytes(dir / "victim" / "inside", "kept");
         }},
    };
}

// Names in `dir` that start with "<file>.corrupt-" and are not companions.
std::vector<fs::path> AsideCopies(const fs::path& dir, const std::string& file) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(file + ".corrupt-", 0) == 0 && !n.ends_with("-wal") && !n.ends_with("-shm")) out.push_back(e.path());
    }
    return out;
}

TEST(StoreDamage, EveryStoreSetsEachKindOfDamageAsideAndStartsAFreshStoreThatKeepsWrites) {
    for (const Store& store : Stores()) {
        for (const Damage& damage : Damages()) {
            SCOPED_TRACE(store.file + ", " + damage.name);
            engine::StoreHealth::Reset();
            const fs::path dir = FreshTempDir("store-damage");
            // A store in use, then damaged while the game is not running.
            ASSERT_TRUE(store.write(dir, "before"));
            ASSERT_EQ(store.read(dir), "before");
            // Enough rows that half the file loses some of them.
            if (std::string(damage.name) == "cut in half" && fs::file_size(dir / store.file) < 4 * 4096) {
                engine::SqlDatabase db;
                std::string error;
                ASSERT_TRUE(db.Open(dir / store.file, error));
                db.Execute("CREATE TABLE filler (x TEXT)");
                for (int i = 0; i < 20; ++i) db.Execute("INSERT INTO filler VALUES (?)", {std::string(1000, 'f')});
            }
            damage.make(store, dir);
            if (HasFatalFailure()) return;
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dir / (store.file + suffix));
            fs::rename(dir / "victim", dir / store.file);
            const bool isFolder = fs::is_directory(dir / store.file);
            const std::string original = isFolder ? std::string() : ReadBytes(dir / store.file);

            engine::LogCapture log;
            EXPECT_TRUE(store.write(dir, "after")) << "the fresh store acknowledges what it saved";
            EXPECT_EQ(log.Count("is damaged"), 1);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "started a fresh store"));
            EXPECT_TRUE(engine::StoreHealth::WasReplaced(store.file));
            const auto aside = AsideCopies(dir, store.file);
            ASSERT_EQ(aside.size(), 1u);
            if (isFolder) EXPECT_EQ(ReadBytes(aside[0] / "inside"), "kept");
            else EXPECT_EQ(ReadBytes(aside[0]), original);
            EXPECT_EQ(store.read(dir), "after") << "a restart finds the write";
            EXPECT_EQ(log.Count("is damaged"), 1) << "the fresh store is accepted";
            EXPECT_EQ(AsideCopies(dir, store.file).size(), 1u);
            fs::remove_all(dir);
        }
    }
}

// Made by the store itself, folder and files are private from their creation
// (the journal companions included, which SQLite makes in the file's mode).
TEST(StoreDamage, EveryStoreMakesItsFolderAndFilesForItsOwnerOnly) {
    for (const Store& store : Stores()) {
        SCOPED_TRACE(store.file);
        const fs::path root = FreshTempDir("store-modes");
        const fs::path dir = root / "data";
        ASSERT_TRUE(store.write(dir, "m"));
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        {
            engine::SqlDatabase db;  // a live connection keeps its -wal and -shm in place
            std::string error;
            ASSERT_TRUE(db.Open(dir / store.file, error)) << error;
            ASSERT_TRUE(db.Execute("CREATE TABLE IF NOT EXISTS probe (x)"));
            int files = 0;
            for (const auto& e : fs::directory_iterator(dir)) {
                ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path().filename();
                ++files;
            }
            EXPECT_GE(files, 3);
        }
        fs::remove_all(root);
    }
}

// The store's place cannot hold a store at all: nothing may be acknowledged as
// saved, and StoreHealth learns of it so the player is told once.
TEST(StoreDamage, AStoreThatCannotBeOpenedDurablyNeverAcknowledgesAWrite) {
    struct Place {
        const char* name;
        std::function<fs::path(const fs::path& dir, const std::string& file)> make;  // the data folder to use
    };
    const std::vector<Place> places = {
        {"a file where the data folder should be",
         [](const fs::path& dir, const std::string&) {
             WriteBytes(dir / "blocked", "x");
             return dir / "blocked";
         }},
        // SQLite cannot make its write-ahead log, even for root.
        {"its log cannot be created",
         [](const fs::path& dir, const std::string& file) {
             fs::create_directories(dir / (file + "-wal"));
             return dir;
         }},
        {"a read-only folder",
         [](const fs::path& dir, const std::string&) {
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
             return dir;
         }},
    };
    for (const Store& store : Stores()) {
        for (const Place& place : places) {
            SCOPED_TRACE(store.file + ", " + place.name);
            if (std::string(place.name) == "a read-only folder" && ::geteuid() == 0) continue;  // root writes anyway
            engine::StoreHealth::Reset();
            const fs::path root = FreshTempDir("store-unusable");
            const fs::path dir = place.make(root, store.file);
            {
                engine::LogCapture log;
                // The session store has no write of its own to answer for.
                if (store.file != RestAuthService::kFileName) EXPECT_FALSE(store.write(dir, "lost"));
                else store.write(dir, "lost");
            }
            EXPECT_TRUE(engine::StoreHealth::SavingFailed(store.file));
            EXPECT_TRUE(engine::StoreHealth::TakeUnsavedNotice());
            EXPECT_FALSE(engine::StoreHealth::TakeUnsavedNotice()) << "told once";
            fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace);
            fs::remove_all(root);
        }
    }
}

}  // namespace
}  // namespace testsupport
