// The soak (scripts/soak): the playing bot plays LUCHA_SOAK_WORLDS worlds
// (default 30) to their victory screens, both characters and every world in
// turn, each from a first start with its own seed (LUCHA_SOAK_SEED + n),
// retrying lost rounds as a player would. The watchdog must never fire. One
// line per world and a total; exits 1 on a match that stood still, a world
// not won or a game that did not end cleanly. A program, not a test: it plays
// for minutes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/PlayingBot.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport::bot;

// From a first start to the match of `world` as `character`, as a player
// gets there: the age gate (under 13, no account), the title's strip swiped
// to the character, CHOOSE and PLAY, the map swiped card by card to the
// world (its belts raised to it first) and PLAY. False when a screen is not
// reached.
bool ThroughTheFrontDoor(Driver& game, int character, int world) {
    game.Step(0.5);
    game.Send({{"cmd", "type_text"}, {"path", "LoginCanvas/Age/Card/Age"}, {"text", "12"}});
    game.Step(0.1);
    game.Send({{"cmd", "press"}, {"path", "LoginCanvas/Age/Card/Confirm"}});
    json s;
    for (int i = 0; i < 60; ++i) {
        game.Step(0.25);
        s = game.State();
        if (s["title"].is_object() && s["title"]["paths"]["choose"].is_string() && !s["flow"]["dimmer"]["fadingIn"]) break;
    }
    if (s["scene"] != "TitleScreen") return false;
    game.Send({{"cmd", "prefs_set"}, {"key", "Campaign_Progress" + std::to_string(character)}, {"value", world}});
    for (int i = 0; i < 4 && game.State()["title"]["slider"]["currentID"] != character; ++i) {
        game.Swipe(game.State()["title"]["slider"]["currentID"].get<int>() < character ? -200 : 200, "title");
        game.Step(1.5);
    }
    json title = game.State()["title"];
    if (title["playerID"] != character) return false;
    game.Press(title["paths"]["choose"]);
    game.Press(game.State()["title"]["paths"]["play"]);
    game.Step(2);
    for (int i = 0; i < 10; ++i) {
        const json map = game.State()["campaign"];
        if (!map.is_object()) return false;
        if (map["selectedWorld"] == world) break;
        game.Swipe(map["selectedWorld"].get<int>() < world ? -200 : 200);
        game.Step(1.5);
    }
    const json map = game.State()["campaign"];
    if (map["selectedWorld"] != world || !map["paths"]["play"].is_string()) return false;
    game.Press(map["paths"]["play"]);
    game.Step(2);
    s = game.State();
    return s["scene"] == "Gameplay" && s["fight"]["world"] == world && s["fight"]["playerID"] == character;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

}  // namespace

int main() {
    const int worlds = EnvInt("LUCHA_SOAK_WORLDS", 30);
    const int seed0 = EnvInt("LUCHA_SOAK_SEED", 100);
    int totalRounds = 0, totalChains = 0, totalLosses = 0, totalReshuffles = 0, stuck = 0, unfinished = 0, failedExits = 0;
    for (int n = 0; n < worlds; ++n) {
        const int character = n % 2, world = (n / 2) % 5, seed = seed0 + n;
        const fs::path dir = fs::temp_directory_path() / ("lucha-soak-" + std::to_string(getpid()) + "-" + std::to_string(n));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Driver game(dir, nullptr, seed);
        if (!game.ok() || !ThroughTheFrontDoor(game, character, world)) {
            std::printf("[ soak     ] world %d character %d seed %d: the match was not reached\n", world, character, seed);
            return 1;
        }
        Hand hand;
        Watchdog watchdog;
        int rounds = 0, lastRound = -1, losses = 0, reshuffles = 0;
        bool won = false, stood = false;
        for (int i = 0; i < 60000 && !won && !stood; ++i) {
            const json s = game.State();
            if (!watchdog.Check(s, game.Time())) {
                stood = true;
                std::printf("[ soak     ] STUCK world %d character %d seed %d: %s\n", world, character, seed,
                            watchdog.report.c_str());
                break;
            }
            if (!s["hud"].is_object() || !s["board"].is_object() || !s["fight"].is_object()) {
                game.Step(0.25);
                continue;
            }
            reshuffles = std::max(reshuffles, s["board"].value("reshuffles", 0));
            if (s["hud"]["gameOver"].get<bool>()) {
                if (s["hud"]["win"].get<bool>()) {
                    won = true;
                    break;
                }
                ++losses;
                totalReshuffles += reshuffles;  // the restart builds a new match
                reshuffles = 0;
                game.Step(1.2);
                const json paths = game.State()["hud"]["paths"];
                if (!paths["restart"].is_string()) break;
                game.Press(paths["restart"]);
                game.Step(2);
                continue;
            }
            const int round = s["fight"]["round"];
            if (round > lastRound) {
                rounds += round - std::max(lastRound, round - 1);
                lastRound = round;
            }
            hand.Play(game, s);
            game.Step(0.25);
        }
        totalRounds += rounds;
        totalChains += hand.chains;
        totalLosses += losses;
        totalReshuffles += reshuffles;
        stuck += stood;
        unfinished += !won && !stood;
        std::printf("[ soak     ] world %d character %d seed %d: %s, %d rounds, %d chains, %d knock-outs, %.0f game s\n",
                    world, character, seed, won ? "won" : stood ? "STUCK" : "unfinished", rounds, hand.chains, losses,
                    game.Time());
        std::fflush(stdout);
        if (const int status = game.Close(); status != 0) {
            std::printf("[ soak     ] world %d character %d seed %d: the game exited with %d\n", world, character, seed, status);
            ++failedExits;
        }
        fs::remove_all(dir);
    }
    std::printf("[ soak     ] %d worlds, %d rounds, %d chains, %d knock-outs, %d reshuffles, stuck %d, unfinished %d\n", worlds,
                totalRounds, totalChains, totalLosses, totalReshuffles, stuck, unfinished);
    return stuck == 0 && unfinished == 0 && failedExits == 0 ? 0 : 1;
}
