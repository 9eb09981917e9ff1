// A bot plays the first world through the headless driver of the real
// executable, from round 1 to the victory screen, as a player would: it reads
// the board, draws the best chain it sees with the pointer, closes the
// tutorial panels and the adverts between rounds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/PlayingBot.h"

#include "game/flow/HudManager.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport::bot;

TEST(FullWorld, ABotPlaysTheFirstWorldToTheVictoryScreen) {
    const fs::path dir = fs::temp_directory_path() / ("lucha-hud-world-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Driver game(dir);
        ASSERT_TRUE(game.ok());
        game.Step(1);
        // As the title screen leaves a first run: every stock powerup locked.
        for (int i = 0; i < 4; ++i)
            game.Send({{"cmd", "prefs_set"}, {"key", "Stock_Consumable" + std::to_string(i)}, {"value", -1}});
        ASSERT_TRUE(game.Send({{"cmd", "load"}, {"scene", "Gameplay"}})["ok"].get<bool>());
        game.Step(0.5);

        Hand hand;
        Watchdog watchdog;
        int tutorials = 0, adverts = 0, rounds = 0, lastRound = -1, losses = 0, lostRound = -1;
        std::set<std::string> roundTexts;
        json s;
        for (int i = 0; i < 20000; ++i) {
            s = game.State();
            ASSERT_TRUE(s.is_object());
            ASSERT_TRUE(watchdog.Check(s, game.Time())) << watchdog.report;
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            const json& hud = s["hud"];
            const json& fight = s["fight"];
            if (hud["gameOver"].get<bool>() && !hud["win"].get<bool>()) {
                // Knocked out: try again, as a player would; the match resumes
                // at the round that was lost.
                ASSERT_LT(++losses, 25) << "lost in round " << fight["round"] << " after " << hand.chains << " chains";
                lostRound = fight["round"];
                game.Step(1.2);
                const json paths = game.State()["hud"]["paths"];
                ASSERT_TRUE(paths["restart"].is_string());
                game.Press(paths["restart"]);
                game.Step(2);
                continue;
            }
            if (hud["gameOver"].get<bool>()) break;
            if (lostRound >= 0) {
                EXPECT_EQ(fight["round"], lostRound);
                lostRound = -1;
            }
            if (fight["round"].get<int>() != lastRound && lostRound < 0) {
                lastRound = fight["round"];
                ++rounds;
            }
            if (!hud["nextFightRunning"].get<bool>()) roundTexts.insert(hud["roundText"].get<std::string>());
            const Hand::Act act = hand.Play(game, s);
            ASSERT_NE(act, Hand::Act::NoChain) << "no chain left on the board";
            tutorials += act == Hand::Act::Tutorial;
            adverts += act == Hand::Act::Advert;
            game.Step(0.25);
        }
        const json& hud = s["hud"];
        ASSERT_TRUE(hud["gameOver"].get<bool>()) << "still playing after " << hand.chains << " chains";
        EXPECT_TRUE(hud["win"].get<bool>());
        EXPECT_TRUE(hud["beltWon"].get<bool>());
        EXPECT_EQ(rounds, 10);
        // The round counter showed every round, 1 to 10.
        EXPECT_EQ(roundTexts, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        EXPECT_GE(tutorials, 1);  // the first round teaches the game
        EXPECT_GE(adverts, 1);    // an interstitial between rounds (capped at three a session)
        game.Step(1.2);
        s = game.State();
        EXPECT_NE(std::find(s["hud"]["overlay"].begin(), s["hud"]["overlay"].end(), "victory"), s["hud"]["overlay"].end());
        EXPECT_TRUE(s["hud"]["paths"]["next"].is_string());
        EXPECT_TRUE(s["hud"]["paths"]["backToCampaign"].is_string());

        const json& prefs = s["prefs"];
        // Nine won rounds at 5 points, the world at 10; nothing was spent.
        EXPECT_EQ(prefs["StorePoints"], 55);
        EXPECT_EQ(s["hud"]["moneyText"], "55");
        EXPECT_EQ(prefs["Campaign_Progress0"], 1);
        EXPECT_EQ(prefs["Round_Progress_Campaign_00"], 10);
        EXPECT_EQ(prefs["Highscore_Color0"], 10);
        // The in-match store never opened (its start would have made every
        // powerup buyable), so the won world's powerup is unlocked with one
        // unit and the others stay locked.
        EXPECT_EQ(prefs["Stock_Consumable0"], 1);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(prefs["Stock_Consumable" + std::to_string(i)], -1) << i;
        const int score = s["fight"]["score"];
        EXPECT_GT(score, 0);
        EXPECT_EQ(prefs["Puntuacion_0_0"], score);
        EXPECT_EQ(s["hud"]["scoreText"], HudManager::ScoreToString(score));
        // The victory screen's map button lands on the map: world 0 won, world 1 open and selected.
        game.Press(s["hud"]["paths"]["backToCampaign"]);
        game.Step(2.5);
        s = game.State();
        ASSERT_EQ(s["scene"], "CampaignScreen");
        const json& map = s["campaign"];
        EXPECT_EQ(map["belts"], 1);
        EXPECT_EQ(map["selectedWorld"], 1);
        EXPECT_EQ(map["cards"][0]["mark"], "x10");
        EXPECT_EQ(map["cards"][1]["sprite"], "campaign_1");
        EXPECT_EQ(map["cards"][2]["sprite"], "campaign_2_locked");
        EXPECT_EQ(map["beltSlots"][0]["sprite"], "belt_medal_0");
        EXPECT_EQ(map["markers"], json::array({0}));
        EXPECT_TRUE(map["paths"]["play"].is_string());
        EXPECT_EQ(game.Close(), 0);
        std::printf("[ bot      ] %d chains, %d knock-outs, %d tutorial panels, %d adverts, score %d\n", hand.chains, losses,
                    tutorials, adverts, score);
    }
    fs::remove_all(dir);
}

// The front door, as a new player meets it: the start-up flow ends on the
// title; Lumbo is chosen with a swipe, the map is swiped, world 0 is played
// as Lumbo, one round is won, the map shows the marker moved on; with five
// belts the map opens on world 4 with the powerup animating.
TEST(FullWorld, FromTheTitleABotWinsARoundAndTheMarkerMovesOn) {
    const fs::path dir = fs::temp_directory_path() / ("lucha-hud-map-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Driver game(dir, nullptr);
        ASSERT_TRUE(game.ok());
        // A first start asks the age: as a player under 13 the game goes on to
        // the title with no account.
        game.Step(0.5);
        ASSERT_TRUE(game.Send({{"cmd", "type_text"}, {"path", "LoginCanvas/Age/Card/Age"}, {"text", "12"}})["ok"].get<bool>());
        game.Step(0.1);
        ASSERT_TRUE(game.Send({{"cmd", "press"}, {"path", "LoginCanvas/Age/Card/Confirm"}})["ok"].get<bool>());
        json s;
        for (int i = 0; i < 40; ++i) {
            game.Step(0.25);
            s = game.State();
            if (s["title"].is_object() && s["title"]["paths"]["choose"].is_string() && !s["flow"]["dimmer"]["fadingIn"])
                break;
        }
        ASSERT_EQ(s["scene"], "TitleScreen");
        EXPECT_EQ(s["prefs"]["Campaign_Progress1"], 0);  // the first-run defaults
        EXPECT_EQ(s["title"]["slider"]["currentID"], 0);
        game.Swipe(-200, "title");
        game.Step(1.5);
        json title = game.State()["title"];
        EXPECT_EQ(title["slider"]["currentID"], 1);
        EXPECT_EQ(title["slider"]["state"], "resting");
        ASSERT_EQ(title["playerID"], 1);
        EXPECT_EQ(title["enemyID"], 0);
        game.Press(title["paths"]["choose"]);
        title = game.State()["title"];
        EXPECT_TRUE(title["hasChosen"].get<bool>());
        ASSERT_TRUE(title["paths"]["play"].is_string());
        game.Press(title["paths"]["play"]);
        game.Step(2);

        s = game.State();
        ASSERT_EQ(s["scene"], "CampaignScreen");
        EXPECT_EQ(s["prefs"]["PlayerColor"], 1);
        json map = s["campaign"];
        ASSERT_TRUE(map.is_object());
        EXPECT_EQ(map["belts"], 0);
        EXPECT_EQ(map["selectedWorld"], 0);
        EXPECT_EQ(map["markers"], json::array({0}));
        EXPECT_EQ(map["slider"]["state"], "resting");
        // One world on is locked: no markers and no play; back again, world 0 is open.
        game.Swipe(-200);
        map = game.State()["campaign"];
        EXPECT_EQ(map["selectedWorld"], 1);
        EXPECT_EQ(map["markers"], json::array());
        EXPECT_FALSE(map["playEnabled"].get<bool>());
        EXPECT_TRUE(map["paths"]["play"].is_null());
        game.Step(1.5);
        game.Swipe(200);
        game.Step(1.5);
        map = game.State()["campaign"];
        ASSERT_EQ(map["selectedWorld"], 0);
        ASSERT_EQ(map["slider"]["state"], "resting");
        EXPECT_EQ(map["markers"], json::array({0}));
        ASSERT_TRUE(map["paths"]["play"].is_string());
        game.Press(map["paths"]["play"]);
        game.Step(2);

        s = game.State();
        ASSERT_EQ(s["scene"], "Gameplay");
        // The match plays the chosen character in the chosen world.
        EXPECT_EQ(s["fight"]["world"], 0);
        EXPECT_EQ(s["fight"]["playerID"], 1);
        EXPECT_EQ(s["fight"]["enemyID"], 0);
        Hand hand;
        Watchdog watchdog;
        for (int i = 0; i < 4000; ++i) {
            s = game.State();
            ASSERT_TRUE(watchdog.Check(s, game.Time())) << watchdog.report;
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            const json& hud = s["hud"];
            const json& fight = s["fight"];
            ASSERT_FALSE(hud["gameOver"].get<bool>()) << "the first round was lost after " << hand.chains << " chains";
            if (fight["round"].get<int>() >= 1 && !hud["nextFightRunning"].get<bool>()) break;
            ASSERT_NE(hand.Play(game, s), Hand::Act::NoChain) << "no chain left on the board";
            game.Step(0.25);
        }
        ASSERT_EQ(s["fight"]["round"], 1) << "round 1 not won after " << hand.chains << " chains";
        EXPECT_EQ(s["prefs"]["Round_Progress_Campaign_01"], 1);
        EXPECT_FALSE(s["prefs"].contains("Round_Progress_Campaign_00")) << "Kesto's progress is his own";
        // Pause once the next round's banner is gone, then the map.
        for (int i = 0; i < 40 && !s["hud"]["paths"]["pause"].is_string(); ++i) {
            if (s["ads"].is_object() && s["ads"].value("canClose", false)) game.Press(s["ads"]["closePath"]);
            game.Step(0.25);
            s = game.State();
        }
        ASSERT_TRUE(s["hud"]["paths"]["pause"].is_string()) << s["hud"]["overlay"];
        game.Press(s["hud"]["paths"]["pause"]);
        game.Step(0.5);
        const json paths = game.State()["hud"]["paths"];
        ASSERT_TRUE(paths["backToCampaign"].is_string());
        game.Press(paths["backToCampaign"]);
        game.Step(2.5);
        s = game.State();
        ASSERT_EQ(s["scene"], "CampaignScreen");
        map = s["campaign"];
        EXPECT_EQ(map["selectedWorld"], 0);
        EXPECT_EQ(map["roundsCount"], 1);
        EXPECT_EQ(map["markers"], json::array({1}));
        EXPECT_EQ(map["maxRounds"], "BEST ROUND: 1");

        // Five belts won: back to the title and on again, the map opens on world 4.
        game.Send({{"cmd", "prefs_set"}, {"key", "Campaign_Progress1"}, {"value", 5}});
        ASSERT_TRUE(map["paths"]["back"].is_string());
        game.Press(map["paths"]["back"]);
        game.Step(2);
        title = game.State()["title"];
        ASSERT_TRUE(title.is_object());
        EXPECT_EQ(title["slider"]["currentID"], 1) << "the title keeps the chosen character";
        game.Press(title["paths"]["choose"]);
        game.Press(game.State()["title"]["paths"]["play"]);
        game.Step(0.6);
        map = game.State()["campaign"];
        ASSERT_TRUE(map.is_object());
        EXPECT_EQ(map["belts"], 5);
        EXPECT_EQ(map["slider"]["currentID"], 4);
        EXPECT_EQ(map["selectedWorld"], 4);
        EXPECT_EQ(map["slider"]["state"], "gliding") << "the strip glides in to the last world";
        game.Step(1.5);
        map = game.State()["campaign"];
        EXPECT_EQ(map["slider"]["state"], "resting");
        EXPECT_NEAR(map["slider"]["p"].get<double>(), 1.0, 1e-3);
        EXPECT_TRUE(map["powerup"]["unlocked"].get<bool>());
        std::set<std::string> frames;
        for (int i = 0; i < 12; ++i) {
            frames.insert(game.State()["campaign"]["powerup"]["sprite"].get<std::string>());
            game.Send({{"cmd", "step"}, {"seconds", 0.1}});
        }
        EXPECT_GE(frames.size(), 2u) << "the unlocked powerup does not animate";
        EXPECT_EQ(frames.count("powerup_locked"), 0u);
        EXPECT_EQ(game.Close(), 0);
        std::printf("[ bot      ] title -> Lumbo -> map -> world 0, round 1 won in %d chains -> map\n", hand.chains);
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Through the driver, as a bot sees it: a fresh match shows no hint while
// the tutorial hand traces; after its chain, 5 s left alone show a hint, a
// chain the board really holds, not of the rival's colour; a touch takes it away.
TEST(BoardDriver, AfterFiveIdleSecondsAFreshMatchHintsAChain) {
    const fs::path dir = fs::temp_directory_path() / ("lucha-hint-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Driver game(dir);
        ASSERT_TRUE(game.ok());
        json s;
        // The first world opens on a tutorial panel; once it is closed the board waits for the player.
        for (int i = 0; i < 40; ++i) {
            game.Step(0.25);
            s = game.State();
            if (s["hud"].is_object() && s["hud"]["paths"]["tutorialClose"].is_string()) {
                game.Press(s["hud"]["paths"]["tutorialClose"]);
                continue;
            }
            if (s["board"].is_object() && s["board"]["settled"].get<bool>() && s["board"]["inputActive"].get<bool>()) break;
        }
        ASSERT_TRUE(s["board"]["inputActive"].get<bool>());
        EXPECT_TRUE(s["board"]["reshuffles"].is_number());
        // The tutorial hand traces the first chain: no hint over it.
        game.Step(6);
        s = game.State();
        EXPECT_EQ(s["board"]["hint"], json::array()) << "a hint over the tutorial hand";
        // A chain ends the tutorial; then the board waits for the player again.
        Hand hand;
        ASSERT_EQ(hand.Play(game, s), Hand::Act::Chain);
        for (int i = 0; i < 200; ++i) {
            game.Step(0.25);
            s = game.State();
            if (s["hud"]["paths"]["tutorialClose"].is_string()) {
                game.Press(s["hud"]["paths"]["tutorialClose"]);
                continue;
            }
            if (s["board"]["settled"].get<bool>() && s["board"]["inputActive"].get<bool>() &&
                !s["hud"]["nextFightRunning"].get<bool>())
                break;
        }
        ASSERT_TRUE(s["board"]["inputActive"].get<bool>());
        game.Step(4);
        s = game.State();
        EXPECT_EQ(s["board"]["hint"], json::array()) << "shown before 5 idle seconds";
        game.Step(1.5);
        s = game.State();
        const json& hint = s["board"]["hint"];
        ASSERT_TRUE(hint.is_array());
        ASSERT_GE(hint.size(), 3u);
        std::map<Cell, int> colour;
        for (const json& c : s["board"]["cells"])
            if (c["valid"].get<bool>() && c["powerup"].get<int>() < 0)
                colour[{static_cast<int>(c["x"].get<double>()), static_cast<int>(c["y"].get<double>())}] = c["color"];
        const int enemy = s["fight"]["enemyColor"];
        std::set<Cell> seen;
        Cell last{-9, -9};
        int chainColour = -1;
        for (const json& p : hint) {
            const Cell cell{static_cast<int>(p[0].get<double>()), static_cast<int>(p[1].get<double>())};
            ASSERT_TRUE(colour.count(cell)) << p;
            if (chainColour < 0) chainColour = colour[cell];
            EXPECT_EQ(colour[cell], chainColour) << p;
            EXPECT_TRUE(seen.insert(cell).second) << "listed twice: " << p;
            if (last.first != -9) {
                EXPECT_TRUE(std::abs(cell.first - last.first) <= 1 && std::abs(cell.second - last.second) <= 1) << p;
            }
            last = cell;
        }
        EXPECT_NE(chainColour, enemy);
        // The next touch ends it.
        game.Send({{"cmd", "pointer"}, {"phase", "down"}, {"x", 5}, {"y", 5}});
        game.Send({{"cmd", "step"}, {"frames", 1}});
        EXPECT_EQ(game.State()["board"]["hint"], json::array());
        game.Send({{"cmd", "pointer"}, {"phase", "up"}, {"x", 5}, {"y", 5}});
        game.Step(0.1);
        EXPECT_EQ(game.Close(), 0);
    }
    fs::remove_all(dir);
}

}  // namespace
