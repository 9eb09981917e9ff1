#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/tasks/WorkerPool.h"
#include "engine/ui/UI.h"
#include "game/flow/SceneSelector.h"
#include "game/leaderboards/RankingAccount.h"
#include "game/leaderboards/RankingController.h"
#include "game/leaderboards/UserRegistry.h"
#include "game/scenes/RankingPanel.h"
#include "tests/leaderboards/MemoryDatabase.h"
#include "tests/support/UiScreenTest.h"

namespace leaderboards_test {

inline std::string BoardUrl(int player, int world) {
    return std::string("https://") + (player == 0 ? "kesto" : "lumbo") + "-" + std::to_string(world + 1) + ".lb.test";
}

// A PNG of w x h pixels of one colour, as bytes.
inline std::string PngBytes(int w, int h, std::uint8_t r = 200, std::uint8_t g = 40, std::uint8_t b = 60) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("lb_png_" + std::to_string(::getpid()) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    engine::RenderDevice::WritePng(file, px.data(), w, h);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
}

// A runtime with the UI on a 540 x 960 screen, a signed-in player "u-me"
// (Ana, 12345 points everywhere) and the boards in an in-memory database.
class RankingTest : public testsupport::UiScreenTest {
protected:
    void SetUp() override {
        server = std::make_shared<MemoryServer>();
        database = std::make_shared<MemoryDatabase>(server);
        BindAccount(database);
        selector = engine::GameObject::Create("SceneSelector")->AddComponent<SceneSelector>();
        auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        cam->backgroundColor = {0.10f, 0.07f, 0.18f, 1};
        cam->transform()->SetPosition({0, 0, -10});
        canvas = engine::ui::CreateCanvas("Canvas");
    }
    void TearDown() override {
        database->WaitIdle();
        RankingAccount::Bind({});
    }

    void BindAccount(std::shared_ptr<MemoryDatabase> db) {
        RankingAccount a;
        a.database = [db] { return db.get(); };
        a.dbUrl = BoardUrl;
        a.userID = [] { return std::string("u-me"); };
        a.userName = [this] { return myName; };
        a.userPic = [this] { return myPic; };
        a.userScore = [](int, int) { return 12345; };
        RankingAccount::Bind(std::move(a));
    }

    void Store(int player, int world, const std::vector<UserRegistry>& lowestFirst) {
        nlohmann::json list = nlohmann::json::array();
        for (const UserRegistry& r : lowestFirst) list.push_back(r.Serialize());
        server->Set(BoardUrl(player, world), "users_scores", list);
    }

    void Frame() { Frames(1); }
    // Frames until `done` holds (real time: reads and downloads run on threads).
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    scenes::RankingPanel Open() {
        scenes::RankingPanel p = scenes::BuildRankingPanel(canvas->transform());
        p.root->SetActive(true);
        return p;
    }
    bool Loaded(const scenes::RankingPanel& p) {
        return RunUntil([&] { return !p.controller->m_LoadingData; });
    }

    std::shared_ptr<MemoryServer> server;
    std::shared_ptr<MemoryDatabase> database;
    SceneSelector* selector = nullptr;
    engine::GameObject* canvas = nullptr;
    std::string myName = "Ana";
    std::string myPic;
};

}  // namespace leaderboards_test
