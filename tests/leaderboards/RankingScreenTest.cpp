#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/LanguageManager.h"
#include "game/leaderboards/RankingElement.h"
#include "game/leaderboards/RankingUIController.h"
#include "game/leaderboards/ScoreFormat.h"
#include "tests/leaderboards/PictureServer.h"
#include "tests/leaderboards/RankingFixture.h"

namespace leaderboards_test {
namespace {

const std::string kCard = "Canvas/RankingPanel/Screen/Card/";

std::string RowName(const scenes::RankingPanel& p, int i) {
    return p.view->rankingElements[static_cast<size_t>(i)]->m_Name_Text[0]->text;
}
std::string RowScore(const scenes::RankingPanel& p, int i) {
    return p.view->rankingElements[static_cast<size_t>(i)]->m_Score_Text->text;
}

TEST_F(RankingTest, OpeningShowsTheBoardBestFirstAndTheOwnRow) {
    Store(0, 0, {{"a", "Ada", "", 100}, {"b", "Bo", "", 200}, {"c", "Cy", "", 300}});
    engine::LogCapture log;
    scenes::RankingPanel p = Open();
    EXPECT_TRUE(p.controller->m_LoadingData);
    EXPECT_EQ(RowName(p, 0), "Cargando...");
    EXPECT_EQ(RowScore(p, 0), "...");
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(RowName(p, 0), "Cy");
    EXPECT_EQ(RowScore(p, 0), "300");
    EXPECT_EQ(RowName(p, 1), "Bo");
    EXPECT_EQ(RowName(p, 2), "Ada");
    for (int i : {3, 4}) {
        EXPECT_EQ(RowName(p, i), "");
        EXPECT_EQ(p.view->rankingElements[static_cast<size_t>(i)]->pictureState(), RankingElement::PictureState::Hidden);
    }
    // An entry without a picture shows the default one.
    EXPECT_EQ(p.view->rankingElements[0]->pictureState(), RankingElement::PictureState::Default);
    EXPECT_EQ(p.view->rankingElements[0]->m_Picture->texture, p.view->rankingElements[0]->m_DefaultTexture);
    EXPECT_EQ(p.view->userRegistry->m_Name_Text[0]->text, "Ana");
    EXPECT_EQ(p.view->userRegistry->m_Score_Text->text, "12,345");
    EXPECT_EQ(p.view->m_Txt_UserID->text, "u-me");
    EXPECT_TRUE(log.Contains("Loading LB: " + BoardUrl(0, 0)));
    EXPECT_TRUE(log.Contains("Leaderboard Loaded!!"));
    EXPECT_TRUE(log.Contains("##### INVALID PHOTO URL"));
    EXPECT_EQ(p.controller->m_DEBUG_RESULT.rfind("Success: ", 0), 0u);

    // The driver's section tells the same.
    const nlohmann::json s = engine::Automation::CollectState()["ranking"];
    EXPECT_EQ(s["open"], true);
    EXPECT_EQ(s["loading"], false);
    EXPECT_EQ(s["rows"][0]["name"], "Cy");
    EXPECT_EQ(s["rows"][0]["picture"], "default");
    EXPECT_EQ(s["rows"][4]["picture"], "hidden");
    EXPECT_EQ(s["own"]["score"], "12,345");
    EXPECT_EQ(s["supportID"], "u-me");
    EXPECT_EQ(s["reads"], 1);
    EXPECT_EQ(s["paths"]["world3"], kCard + "Worlds/World3");
    EXPECT_EQ(s["paths"]["close"], kCard + "Close");
}

TEST_F(RankingTest, BoardsAreReadOncePerOpeningAndEmptyOnesOnEverySelection) {
    Store(0, 0, {{"a", "Ada", "", 100}});
    Store(1, 0, {{"l", "Lu", "", 900}});
    selector->m_CampaignID = 0;
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    EXPECT_FALSE(p.view->m_Obj_EmptyHint->activeSelf());
    ASSERT_TRUE(Press(kCard + "Worlds/World2"));  // empty board
    EXPECT_FALSE(p.view->m_Obj_EmptyHint->activeSelf()) << "not while loading";
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(p.controller->m_CampaignID, 2);
    EXPECT_EQ(RowName(p, 0), "");
    EXPECT_TRUE(p.view->m_Obj_EmptyHint->activeSelf());
    ASSERT_TRUE(Press(kCard + "Worlds/World0"));
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(RowName(p, 0), "Ada");
    EXPECT_EQ(p.controller->m_Reads, 2) << "the first world came from the cache";
    ASSERT_TRUE(Press(kCard + "Worlds/World2"));
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(p.controller->m_Reads, 3) << "an empty board is read again";

    // The selected tab does nothing; the other one reads its own board.
    ASSERT_TRUE(Press(kCard + "Tab0"));
    EXPECT_FALSE(p.controller->m_LoadingData);
    ASSERT_TRUE(Press(kCard + "Worlds/World0"));
    ASSERT_TRUE(Loaded(p));
    ASSERT_TRUE(Press(kCard + "Tab1"));
    // Clicks while a board loads are ignored.
    EXPECT_TRUE(p.controller->m_LoadingData);
    ASSERT_TRUE(Press(kCard + "Worlds/World4"));
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(p.controller->m_PlayerID, 1);
    EXPECT_EQ(p.controller->m_CampaignID, 0);
    EXPECT_EQ(RowName(p, 0), "Lu");

    // Closing and opening again reads again, starting from the scene's selection.
    const int before = database->Reads();
    ASSERT_TRUE(Press(kCard + "Close"));
    EXPECT_FALSE(p.root->activeInHierarchy());
    p.root->SetActive(true);
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(p.controller->m_PlayerID, 0);
    EXPECT_EQ(database->Reads(), before + 1);
    EXPECT_EQ(RowName(p, 0), "Ada");
}

TEST_F(RankingTest, AFailedReadShowsAnEmptyBoardAndFreesTheSelection) {
    auto failing = std::make_shared<MemoryDatabase>(server, true);
    BindAccount(failing);
    Store(0, 0, {{"a", "Ada", "", 100}});
    engine::LogCapture log;
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(p.controller->m_DEBUG_RESULT, "Error: permission denied");
    EXPECT_EQ(RowName(p, 0), "");
    EXPECT_TRUE(Press(kCard + "Worlds/World1"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Leaderboard read failed"));
    ASSERT_TRUE(Loaded(p));
    failing->WaitIdle();

    // Nobody signed in: the same, without a database.
    RankingAccount::Bind({});
    p.root->SetActive(false);
    p.root->SetActive(true);
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(p.controller->m_DEBUG_RESULT.rfind("Error: ", 0), 0u);
}

TEST_F(RankingTest, AReadThatEndsAfterAReopeningIsDropped) {
    Store(0, 0, {{"a", "Ada", "", 100}});
    scenes::RankingPanel p = Open();
    p.root->SetActive(false);  // closed before the read ended
    Store(0, 0, {{"b", "Bo", "", 700}});
    database->WaitIdle();
    p.root->SetActive(true);
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(RowName(p, 0), "Bo");
    EXPECT_EQ(RowName(p, 1), "");
}

TEST(ScoreFormat, GroupsThousandsAsTheLanguageWrites) {
    struct Case {
        std::int64_t value;
        int language;
        const char* text;
    };
    for (const Case& c : {Case{12345, 0, "12,345"}, Case{12345, 1, "12.345"}, Case{12345, 2, "12\xC2\xA0" "345"},
                          Case{0, 0, "0"}, Case{999, 1, "999"}, Case{1000, 0, "1,000"}, Case{1234567, 1, "1.234.567"},
                          Case{-1234, 0, "-1,234"}, Case{INT64_MIN, 0, "-9,223,372,036,854,775,808"}}) {
        EXPECT_EQ(FormatN0(c.value, c.language), c.text) << c.value << " in " << c.language;
    }
}

TEST_F(RankingTest, TheScoreFollowsTheSelectedLanguage) {
    Store(0, 0, {{"a", "Ada", "", 54321}});
    LanguageManager::Instance();
    Frame();  // started, then switched
    LanguageManager::Instance()->SelectedLang = LanguageManager::Lang::French;
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(RowScore(p, 0), "54\xC2\xA0" "321");
    EXPECT_EQ(p.view->userRegistry->m_Score_Text->text, "12\xC2\xA0" "345");
}

TEST_F(RankingTest, PicturesAreDownloadedOnceAndOnlyWhenTheyAreImages) {
    PictureServer pics;
    pics.Add("/ok.png", {200, "image/png", PngBytes(16, 16)});
    pics.Add("/page.png", {200, "text/html", PngBytes(16, 16)});
    pics.Add("/big.png", {200, "image/png", PngBytes(600, 40)});
    pics.Add("/huge.png", {200, "image/png", std::string(1024 * 1024 + 10, 'x')});
    pics.Add("/fake.png", {200, "image/png", "GIF89a not really"});
    pics.Add("/gone.png", {404, "text/plain", "no"});
    Store(0, 0, {{"a", "A", pics.Url("/gone.png"), 1},
                 {"b", "B", pics.Url("/page.png"), 2},
                 {"c", "C", pics.Url("/big.png"), 3},
                 {"d", "D", pics.Url("/ok.png"), 4},
                 {"e", "E", pics.Url("/fake.png"), 5}});
    myPic = pics.Url("/ok.png");  // the own row shows the same picture as row 1
    engine::LogCapture log;
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    auto states = [&] {
        std::vector<RankingElement::PictureState> s;
        for (RankingElement* r : p.view->rankingElements) s.push_back(r->pictureState());
        return s;
    };
    using PS = RankingElement::PictureState;
    ASSERT_TRUE(RunUntil([&] { return log.Count("se supone que si cargó") >= 6; })) << [&] {
        std::string all;
        for (const auto& l : log.Lines())
            if (l.text.find("UserID") == std::string::npos) all += l.text + "\n";
        return all;
    }();
    EXPECT_EQ(states(), (std::vector<PS>{PS::Default, PS::Downloaded, PS::Default, PS::Default, PS::Default}));
    EXPECT_EQ(p.view->userRegistry->pictureState(), PS::Downloaded);
    EXPECT_EQ(p.view->rankingElements[1]->m_Picture->texture->width(), 16);
    EXPECT_EQ(pics.Hits("/ok.png"), 1) << "two rows, one download";
    EXPECT_TRUE(log.Contains("##### VALID PHOTO URL " + pics.Url("/ok.png")));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "HTTP 404"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not an image (content type \"text/html\")"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "image too large: 600x40"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not a PNG or JPEG image"));

    // Over a megabyte is cut off; a slow answer times out.
    Store(0, 1, {{"f", "F", pics.Url("/huge.png"), 1}});
    ASSERT_TRUE(Press(kCard + "Worlds/World1"));
    ASSERT_TRUE(Loaded(p));
    // Each selection also refreshes the own row (its picture comes from the cache).
    ASSERT_TRUE(RunUntil([&] { return log.Count("se supone que si cargó") >= 8; }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "answer larger than 1048576 bytes"));
    EXPECT_EQ(states()[0], PS::Default);

    p.controller->m_Pictures.m_Limits.timeout = std::chrono::milliseconds(300);
    pics.Add("/slow.png", {200, "image/png", PngBytes(8, 8), std::chrono::milliseconds(1500)});
    Store(0, 2, {{"g", "G", pics.Url("/slow.png"), 2}});
    ASSERT_TRUE(Press(kCard + "Worlds/World2"));
    ASSERT_TRUE(Loaded(p));
    ASSERT_TRUE(RunUntil([&] { return log.Count("se supone que si cargó") >= 10; }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "timeout"));
    EXPECT_EQ(pics.Hits("/ok.png"), 1);
    EXPECT_EQ(states()[0], PS::Default);
}

TEST_F(RankingTest, ClosingThePanelStopsItsDownloads) {
    PictureServer pics;
    pics.Add("/slow.png", {200, "image/png", PngBytes(8, 8), std::chrono::milliseconds(3000)});
    Store(0, 0, {{"a", "Ada", pics.Url("/slow.png"), 100}});
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    ASSERT_TRUE(RunUntil([&] { return pics.Hits("/slow.png") == 1; }));
    const std::shared_ptr<engine::ImageRequest> request = p.controller->m_Pictures.Get(pics.Url("/slow.png"));
    const auto closed = std::chrono::steady_clock::now();
    p.root->SetActive(false);
    ASSERT_TRUE(RunUntil([&] { return request->isDone(); }, 2));
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::milliseconds(1500));
    EXPECT_EQ(request->error(), "cancelled");
    EXPECT_EQ(p.controller->m_Pictures.RequestCount(), 0);
}

TEST_F(RankingTest, ADownloadForAnEarlierEntryIsDropped) {
    PictureServer pics;
    pics.Add("/slow.png", {200, "image/png", PngBytes(8, 8), std::chrono::milliseconds(400)});
    scenes::RankingPanel p = Open();
    ASSERT_TRUE(Loaded(p));
    RankingElement* row = p.view->rankingElements[0];
    engine::LogCapture log;
    row->SetAsRegistry("First", 1, pics.Url("/slow.png"));
    row->SetAsRegistry("Second", 2, "");
    ASSERT_TRUE(RunUntil([&] { return pics.Hits("/slow.png") == 1; }));
    RunUntil([] { return false; }, 0.8);  // well past the download
    EXPECT_EQ(log.Count("se supone que si cargó"), 0);
    EXPECT_EQ(row->pictureState(), RankingElement::PictureState::Default);
    EXPECT_EQ(row->m_Name_Text[0]->text, "Second");
}

}  // namespace
}  // namespace leaderboards_test
