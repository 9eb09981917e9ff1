// The campaign map built as the game builds it, driven through the real
// pointer: what a stored progress shows, the world slider's steps and glide,
// the blended background and the way into a match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/flow/CampaignElement.h"
#include "game/flow/CampaignManager.h"
#include "game/flow/CampaignPowerup.h"
#include "game/flow/LoadingDimmer.h"
#include "game/flow/SceneSelector.h"
#include "game/foundation/AnalyticsSystem.h"
#include "game/scenes/SceneRegistry.h"
#include "game/ui/LoaderColor.h"
#include "game/ui/SliderConversorEdit.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/UiScreenTest.h"

namespace {

using engine::Vector2;

// Fixture that puts a SceneSelector and an analytics recorder on one persistent object, then lets
// Open() build the campaign scene beside them. The map and slider pointers belong to the scene:
// they are null before Open() and stale once another scene loads, so a test that leaves the map
// has to fetch the manager again.
class CampaignMapTest : public testsupport::UiScreenTest {
protected:
    CampaignMapTest() {
        scenes::RegisterAllScenes();
        // Progress is read from the preferences, so they are emptied before the test and again in
        // the destructor; otherwise belts or rounds stored by one test would decide the starting
        // world of the next.
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        engine::GameObject* keep = engine::GameObject::Create("Persistent");
        selector = keep->AddComponent<SceneSelector>();
        m_Analytics = std::make_shared<services::analytics::RecordingAnalytics>();
        keep->AddComponent<Zanel::Analytics::AnalyticsSystem>()->SetService(m_Analytics);
        // Keeps the selector and the analytics component alive across scene loads, which is what
        // lets tests read selector after the map has given way to the match and back.
        engine::DontDestroyOnLoad(keep);
    }
    ~CampaignMapTest() override {
        engine::PlayerPrefs::DeleteAll();
    }

    // LoadScene only leaves a load pending, so it is applied by hand before any frame runs. Open()
    // may be called again within a test: the scene is rebuilt from the preferences as they stand
    // and both pointers are refreshed.
    void Open() {
        engine::SceneManager::LoadScene("CampaignScreen");
        rt.ApplyPendingSceneLoad();
        Frames(90);  // the fade-in and the slider's first glide
        map = CampaignManager::Instance();
        ASSERT_NE(map, nullptr);
        slider = map->m_Slider;
        ASSERT_NE(slider, nullptr);
    }
    // A swipe of `dx` screen pixels across the strip's centre, one move per frame.
    void Swipe(float dx, int moves = 10) {
        // The press begins at the strip's centre, measured in screen pixels at the time of the
        // call. The sign of dx gives the direction: a positive dx pulls the strip right and
        // selects the previous world, a negative one selects the next.
        const engine::ui::Rect r =
            static_cast<engine::ui::RectTransform*>(engine::GameObject::Find("Campaign/WorldSlider")->transform())
                ->ScreenRect();
        const Vector2 from{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine::Input::QueuePointer(true, from);
        Frames(1);
        // With dx = 200 and 10 moves the pointer advances 20 pixels a frame. The last move already
        // lands on from.x + dx, so the release below adds no travel of its own.
        for (int i = 1; i <= moves; ++i) {
            engine::Input::QueuePointerMove({from.x + dx * static_cast<float>(i) / static_cast<float>(moves), from.y});
            Frames(1);
        }
        engine::Input::QueuePointer(false, {from.x + dx, from.y});
        Frames(1);
    }
    // Press, one move to the same point and release: three frames without any travel.
    void Tap() { Swipe(0, 1); }
    // Collects the indices of the active markers in ascending order. Comparing the whole list also
    // catches a marker left on from the world selected before.
    std::vector<int> Markers() const {
        std::vector<int> out;
        for (size_t i = 0; i < map->m_LevelMarkers.size(); ++i)
            if (map->m_LevelMarkers[i]->gameObject()->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    bool MaskOn(int i) const { return map->m_SpriteMasks[static_cast<size_t>(i)]->gameObject()->activeSelf(); }

    SceneSelector* selector = nullptr;
    CampaignManager* map = nullptr;
    SliderConversorEdit* slider = nullptr;
    // The analytics component is given this same recorder, so the events the game sends can be
    // read and cleared from the test.
    std::shared_ptr<services::analytics::RecordingAnalytics> m_Analytics;
};

// Writes the keys the map reads, and so is called before Open(). World and character are joined
// without a separator: character 1 with {1, 37} stores Round_Progress_Campaign_11 = 37, next to
// Campaign_Progress1 for the belts. Worlds left out of rounds get no key at all.
void SetProgress(int character, int belts, std::vector<std::pair<int, int>> rounds = {}) {
    engine::PlayerPrefs::SetInt("Campaign_Progress" + std::to_string(character), belts);
    for (auto [world, r] : rounds)
        engine::PlayerPrefs::SetInt("Round_Progress_Campaign_" + std::to_string(world) + std::to_string(character), r);
}

TEST_F(CampaignMapTest, StoredProgressDecidesCardsBeltsPowerupAndStartingWorld) {
    struct Case {
        const char* name;
        int belts;
        int shownBelts;      // after clamping
        // The world after the last one won. Two belts start at world 2, but five belts stay at 4,
        // because the worlds are numbered 0 to 4.
        int startWorld;
        bool warns;
    };
    const Case cases[] = {
        {"new player", 0, 0, 0, false},
        {"two belts", 2, 2, 2, false},
        {"all belts", 5, 5, 4, false},
        {"negative belts", -3, 0, 0, true},
        {"belts 9", 9, 5, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetProgress(0, c.belts);
        // Created anew in each pass and before Open(), so the warning count covers this case's
        // load alone.
        engine::LogCapture log;
        Open();
        EXPECT_EQ(map->m_Belts, c.shownBelts);
        EXPECT_EQ(selector->m_CampaignID, c.startWorld);
        EXPECT_EQ(slider->m_CurrentID, c.startWorld);
        // Five worlds share the range 0 to 1 in four equal steps, so world 2 rests at 0.5 and
        // world 4 at 1.
        EXPECT_NEAR(slider->Position(), c.startWorld * 0.25f, 1e-3f);
        EXPECT_EQ(slider->state(), SliderConversorEdit::State::Resting);
        EXPECT_EQ(log.Count("stored belts"), c.warns ? 1 : 0);
        for (int i = 0; i < 5; ++i) {
            // The number of belts is also the index of the newest open world. With 2 belts, worlds
            // 0 and 1 are won, world 2 is open but not won, and worlds 3 and 4 are locked.
            const bool open = i <= c.shownBelts, won = i < c.shownBelts;
            const CampaignElement* card = map->m_CampaignElements[static_cast<size_t>(i)];
            EXPECT_EQ(card->pictureName(), "campaign_" + std::to_string(i) + (open ? "" : "_locked")) << i;
            EXPECT_EQ(card->m_Campaign->text, won ? "x10" : "") << i;
            const engine::ui::Image* slot = map->m_PlayerBelts[static_cast<size_t>(i)];
            ASSERT_NE(slot->sprite, nullptr);
            EXPECT_EQ(slot->sprite->name, won ? "belt_medal_" + std::to_string(i) : "belt_medal_empty") << i;
            EXPECT_FLOAT_EQ(slot->color.a, won ? 1.0f : 0.2f) << i;
        }
        const CampaignPowerup* powerup = map->m_Powerup;
        EXPECT_EQ(powerup->m_IsUnlocked, c.shownBelts == 5);
        if (c.shownBelts == 5) {
            // The current character's powerup animates through its frames.
            const std::string first = powerup->spriteName();
            // rfind with position 0 can match only at the start, which makes this a prefix test:
            // the frame's name has to begin with the element's name.
            EXPECT_EQ(first.rfind(powerup->GetElementName(), 0), 0u) << first;
            std::vector<std::string> seen{first};
            // Waits for the first change of frame instead of assuming an animation speed, and
            // gives up after 120 frames.
            for (int f = 0; f < 120 && seen.size() < 2; ++f) {
                Frames(1);
                if (powerup->spriteName() != seen.back()) seen.push_back(powerup->spriteName());
            }
            EXPECT_GE(seen.size(), 2u) << "the unlocked powerup never changed frame";
            EXPECT_EQ(powerup->m_PowerupIcon->sprite->name, powerup->spriteName());
        } else {
            EXPECT_EQ(powerup->spriteName(), "powerup_locked");
            EXPECT_EQ(powerup->m_PowerupIcon->sprite->name, "powerup_locked");
        }
    }
}

TEST_F(CampaignMapTest, RoundMarkersFollowTheSelectedWorldsProgress) {
    // Two belts for character 1 start the map at world 2. The round counts cover a finished world
    // (10), a value out of range (37) and a world under way (3).
    SetProgress(1, 2, {{0, 10}, {1, 37}, {2, 3}});
    // Set before Open() so that the map loads character 1's progress, not character 0's.
    selector->m_PlayerID = 1;
    engine::LogCapture log;
    Open();
    EXPECT_EQ(selector->m_EnemyID, 1);  // untouched until the player swipes
    // World 2 (open, 3 rounds won): marker and mask 3 only.
    EXPECT_EQ(Markers(), std::vector<int>{3});
    EXPECT_TRUE(MaskOn(3));
    EXPECT_FALSE(map->PlayPulsing());
    // World 1 stored 37: clamped to a finished world (the last marker), once.
    Swipe(200);
    EXPECT_EQ(selector->m_CampaignID, 1);
    // The opponent is the other character: player 1 meets enemy 0 here, while player 0 meets enemy
    // 1 in the match test below.
    EXPECT_EQ(selector->m_EnemyID, 0);
    EXPECT_EQ(map->m_Rounds_count, 10);
    // Markers run from 0 to 9. Three rounds won light marker 3, the next round to play, but ten
    // rounds have no next one and stay on marker 9.
    EXPECT_EQ(Markers(), (std::vector<int>{9}));
    EXPECT_TRUE(MaskOn(9));
    EXPECT_TRUE(map->PlayEnabled());
    EXPECT_TRUE(map->PlayPulsing());
    // Gives the glide to world 1 time to finish, so that the next swipe starts from a strip at
    // rest.
    Frames(60);
    Swipe(200);
    EXPECT_EQ(map->m_Rounds_count, 10);  // world 0 finished: 10 as stored
    EXPECT_EQ(Markers(), (std::vector<int>{9}));
    // The capture spans the opening and both swipes: 37 is reported once, and the valid counts 10
    // and 3 add nothing.
    EXPECT_EQ(log.Count("stored round progress"), 1);
}

TEST_F(CampaignMapTest, ALockedWorldHidesTheMarkersAndDisablesBothPlayButtons) {
    // One belt opens worlds 0 and 1, so the next world along, 2, is the first locked one.
    SetProgress(0, 1);
    Open();
    ASSERT_EQ(slider->m_CurrentID, 1);
    Swipe(-200);
    Frames(60);
    // A locked world can still be selected: the swipe moves the selection to it, and the disabled
    // buttons are what keep the player from starting it.
    EXPECT_EQ(selector->m_CampaignID, 2);
    EXPECT_TRUE(Markers().empty());
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(MaskOn(i)) << i;
    EXPECT_FALSE(map->m_PlayButton->IsInteractable());
    EXPECT_FALSE(map->m_PlayButton_OnStage->IsInteractable());
    EXPECT_FALSE(map->PlayPulsing());
    // Back on the open world, both buttons and the markers return.
    Swipe(200);
    // No rounds were stored for world 1, so its count is 0 and the first marker shows.
    EXPECT_EQ(Markers(), std::vector<int>{0});
    EXPECT_TRUE(map->m_PlayButton->IsInteractable());
    EXPECT_TRUE(map->m_PlayButton_OnStage->IsInteractable());
}

TEST_F(CampaignMapTest, EachReleaseStepsOneWorldAndGlidesOnTheFixedStep) {
    SetProgress(0, 5);
    Open();
    ASSERT_EQ(slider->m_CurrentID, 4);
    // At the right end a further drag right keeps world 4 and glides back to 1.
    Swipe(-300);
    // The drag asks for a world after the last one; the index is held at 4 instead of moving to 5
    // or wrapping to 0.
    EXPECT_EQ(slider->m_CurrentID, 4);
    // Swipe() runs a single frame after the release, too few for the strip to arrive, so the glide
    // is still visible here.
    EXPECT_EQ(slider->state(), SliderConversorEdit::State::Gliding);
    Frames(90);
    EXPECT_NEAR(slider->Position(), 1.0f, 1e-3f);
    // A drag across the whole strip still moves one world.
    Swipe(1500, 20);
    EXPECT_EQ(slider->m_CurrentID, 3);
    EXPECT_EQ(selector->m_CampaignID, 3);
    // While it glides the background follows; it comes to rest on the step.
    // The stage's play button stands on the centred card: it is gone between cards.
    const auto* stage = map->m_PlayButton_OnStage->gameObject()->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(stage, nullptr);
    Frames(2);
    // Kept to compare with the resting place further down: without a position away from 0.75, a
    // slider that jumped straight to its step would pass as well.
    const float during = slider->Position();
    EXPECT_LT(stage->alpha, 0.5f);
    Frames(90);
    EXPECT_EQ(slider->state(), SliderConversorEdit::State::Resting);
    EXPECT_NEAR(slider->Position(), 0.75f, 1e-3f);
    EXPECT_GT(std::fabs(during - 0.75f), 1e-3f);
    EXPECT_FLOAT_EQ(stage->alpha, 1.0f);
    // A release without movement stops a glide where it is and changes nothing.
    Swipe(200);
    // The new world is chosen at the release, before the strip gets there. That is why stopping
    // the glide below leaves world 2 selected although the strip stands between two steps.
    EXPECT_EQ(slider->m_CurrentID, 2);
    Frames(3);
    // The tap has to land in mid-glide; on a strip already at rest the checks after it would prove
    // nothing.
    ASSERT_EQ(slider->state(), SliderConversorEdit::State::Gliding);
    Tap();
    const float stopped = slider->Position();
    EXPECT_EQ(slider->state(), SliderConversorEdit::State::Resting);
    Frames(30);
    // Thirty more frames show that the stopped glide does not resume.
    EXPECT_FLOAT_EQ(slider->Position(), stopped);
    EXPECT_EQ(slider->m_CurrentID, 2);
    EXPECT_EQ(selector->m_CampaignID, 2);
}

TEST_F(CampaignMapTest, TheBackgroundCrossFadesTheWorldsPictures) {
    // The slider's weights at the documented points (k = 5, c = 5).
    struct W {
        float p;
        engine::Color c;
    };
    for (const W& w : {W{0, {1, 0, 0, 0}}, W{0.25f, {0, 0.75f, 0.25f, 0}}, W{0.5f, {0, -0.5f, 1, 0.5f}},
                       W{1, {0, -3, 1, 3}}}) {
        // The weights are not held within 0 to 1: at p = 1 green is -3 and alpha 3, yet the four
        // channels of each row still sum to 1. At p = 0.25 the input is 1.25 segments, which
        // leaves 0.75 in green and 0.25 in blue.
        const engine::Color c = SliderConversorEdit::Weights(w.p * SliderConversorEdit::kSegments, SliderConversorEdit::kCap);
        EXPECT_NEAR(c.r, w.c.r, 1e-6f) << w.p;
        EXPECT_NEAR(c.g, w.c.g, 1e-6f) << w.p;
        EXPECT_NEAR(c.b, w.c.b, 1e-6f) << w.p;
        EXPECT_NEAR(c.a, w.c.a, 1e-6f) << w.p;
    }
    SetProgress(0, 5);
    Open();
    const engine::Material& m = *map->m_BackgroundMaterial;
    ASSERT_EQ(m.BackgroundTextureCount(), 5);
    auto* scroll = slider->m_Slider;
    // Resting on a world shows its picture alone; halfway, two pictures half and half.
    for (int world = 0; world < 5; ++world) {
        scroll->SetHorizontalNormalizedPosition(SliderConversorEdit::TargetOf(world));
        // Called directly after the position is set, with no frame run in between, so the blend is
        // read for exactly this position and no glide can shift it.
        slider->OnValueChange();
        // Starting values that no valid blend has, so a call that failed to write its results
        // would be noticed.
        int a = -1, b = -1;
        float t = -1;
        m.BackgroundBlend(a, b, t);
        EXPECT_EQ(a, world);
        EXPECT_EQ(t, 0.0f) << world;
        // World 4 has no neighbour to its right to blend with.
        if (world == 4) break;
        // Worlds lie 0.25 apart, so 0.125 is the midpoint: between worlds 1 and 2 that is 0.375,
        // the position drawn below.
        scroll->SetHorizontalNormalizedPosition(SliderConversorEdit::TargetOf(world) + 0.125f);
        slider->OnValueChange();
        m.BackgroundBlend(a, b, t);
        EXPECT_EQ(a, world);
        EXPECT_EQ(b, world + 1);
        EXPECT_NEAR(t, 0.5f, 1e-4f);
    }
    // Drawn, a pixel halfway between worlds 1 and 2 is the mean of the two pictures'.
    scroll->SetHorizontalNormalizedPosition(0.375f);
    slider->OnValueChange();
    // Hides the map's interface, the store and the dimmer, so that the pixels read back come from
    // the background alone.
    for (const char* layer : {"Campaign", "StoreCanvas", "LoadingDimmer"}) engine::GameObject::Find(layer)->SetActive(false);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::RenderDevice::RenderOffscreen(px, w, h));
    ASSERT_EQ(w, 540);
    const auto& bg1 = map->m_BGTextures[1];
    const auto& bg2 = map->m_BGTextures[2];
    ASSERT_TRUE(bg1 && bg2);
    // One index is used for the rendered frame and for both pictures, so a row must have the same
    // length in all of them.
    ASSERT_EQ(bg1->width(), w);
    int checked = 0;
    for (int y = 40; y < h; y += 97)
        for (int x = 15; x < w - 20; x += 131) {
            // Four bytes per pixel, and the offset points at the first, so a single channel is
            // compared.
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            const int a = bg1->pixels()[i], b = bg2->pixels()[i];
            // Where the pictures are alike, either one alone would pass for the mean. A difference
            // of 40 puts the mean 20 away from both, well outside the tolerance of 6.
            if (std::abs(a - b) < 40) continue;  // only where the two worlds differ clearly
            EXPECT_NEAR(px[i], (a + b) / 2.0, 6) << x << "," << y;
            ++checked;
        }
    // Without a minimum, the skip above could drop every sample and the test would pass having
    // compared nothing.
    EXPECT_GE(checked, 5);
}

// The five world pictures are pages: decoded with the map's atlas pages before
// its first frame, and gone with the map.
TEST_F(CampaignMapTest, TheWorldPicturesDecodeWithTheMapsPagesAndGoWithTheMap) {
    // Capturing starts before the load, since the lines about decoding are written while the map
    // is built and first drawn.
    engine::LogCapture log;
    Open();
    ASSERT_EQ(map->m_BGTextures.size(), 5u);
    // Weak references watch the pictures without keeping them alive; a shared one held here would
    // itself make the last check fail.
    std::vector<std::weak_ptr<engine::Texture>> pictures;
    for (const auto& t : map->m_BGTextures) {
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->fileBacked());
        EXPECT_TRUE(t->resident());
        pictures.push_back(t);
    }
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("decoded on first use"), std::string::npos) << line.text;
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    engine::SceneManager::LoadScene("TitleScreen");
    rt.ApplyPendingSceneLoad();
    // The manager goes with its scene, so the pointer must not be used past this point.
    map = nullptr;
    for (const auto& w : pictures) EXPECT_TRUE(w.expired()) << "a world picture outlived the map";
}

TEST_F(CampaignMapTest, PlayStartsTheMatchOfTheSelectedWorldAndReportsIt) {
    SetProgress(0, 3);
    Open();
    Swipe(200);
    ASSERT_EQ(selector->m_CampaignID, 2);
    map->m_PlayButton->Click();
    map->m_PlayButton_OnStage->Click();  // a second press while the fade runs is ignored
    std::vector<std::string> names;
    for (const auto& e : m_Analytics->events) names.push_back(e.name);
    // Comparing the whole list checks order and number together: the first-time event comes before
    // the selection, and the ignored second press adds no second pair.
    EXPECT_EQ(names, (std::vector<std::string>{"FT_Match3", "Select_World"}));
    ASSERT_TRUE(m_Analytics->events.back().parameter.has_value());
    // Time for the fade out and for the load that follows it.
    Frames(60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Gameplay");
    EXPECT_EQ(selector->m_CampaignID, 2);
    EXPECT_EQ(selector->m_PlayerID, 0);
    EXPECT_EQ(selector->m_EnemyID, 1);
    // From the match back to the map: the first-time event is not sent again.
    LoadingDimmer::Instance()->GoToCampaign();
    Frames(60);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "CampaignScreen");
    // Further frames for the map's fade in, so that the next request does not fall into a running
    // fade.
    Frames(60);
    m_Analytics->events.clear();
    // Fetched again because map still points to the manager of the first visit, which went with
    // its scene.
    CampaignManager::Instance()->GoToMatch3();
    ASSERT_EQ(m_Analytics->events.size(), 1u);
    EXPECT_EQ(m_Analytics->events[0].name, "Select_World");
}

TEST_F(CampaignMapTest, ButtonsOpenTheStoreCycleMuteAndLeadBackToTheTitle) {
    // Set before Open(), which checks the id as the map is built and writes the corrected value
    // back to the selector.
    selector->m_PlayerID = 7;  // no such character: clamped to the last one, said once
    engine::LogCapture log;
    Open();
    EXPECT_EQ(map->PlayerID(), 1);
    EXPECT_EQ(selector->m_PlayerID, 1);
    EXPECT_EQ(log.Count("stored character id 7"), 1);
    // Not of age by default: the ranking button is greyed out and takes no press.
    EXPECT_FALSE(engine::GameObject::Find("Campaign/RankingButton")->GetComponent<engine::ui::Button>()->IsInteractable());

    auto* store = engine::GameObject::Find("StoreCanvas/StorePanel")->GetComponent<engine::ui::CanvasGroup>();
    // The panel object can be found even while the store is closed; whether it is open shows in
    // blocksRaycasts.
    EXPECT_FALSE(store->blocksRaycasts);
    engine::GameObject::Find("Campaign/StoreButton")->GetComponent<engine::ui::Button>()->Click();
    EXPECT_TRUE(store->blocksRaycasts);
    engine::GameObject::Find("StoreCanvas/StorePanel/Card/Close")->GetComponent<engine::ui::Button>()->Click();
    EXPECT_FALSE(store->blocksRaycasts);

    auto* mute = engine::GameObject::Find("Campaign/MuteButton")->GetComponent<engine::ui::Button>();
    // Indexed by m_AudioState. Three clicks lead to 1, 2 and back to 0, and the button's picture
    // has to follow each time.
    const std::string sprites[3] = {"Btn_MusicNSounds", "Btn_MuteMusic", "Btn_MuteAll"};
    for (int expected : {1, 2, 0}) {
        mute->Click();
        EXPECT_EQ(map->m_AudioState, expected);
        EXPECT_EQ(map->m_AudioBtn->sprite->name, sprites[expected]);
    }

    engine::GameObject::Find("Campaign/BackButton")->GetComponent<engine::ui::Button>()->Click();
    Frames(60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "TitleScreen");
}

TEST_F(CampaignMapTest, AnArcadeCardShowsItsOwnPicture) {
    engine::GameObject* go = engine::GameObject::Create("Arcade");
    auto* card = go->AddComponent<CampaignElement>();
    // The 5 lies past worlds 0 to 4 and gives the arcade picture. In these calls a card is locked
    // when the last argument is below the second: 5 against 5 is open, 5 against 3 and 3 against 2
    // are locked.
    card->Initialize(0, 5, 5);
    EXPECT_EQ(card->pictureName(), "arcade");
    card->Initialize(0, 5, 3);
    EXPECT_EQ(card->pictureName(), "arcade_locked");
    // The same card is initialised once more, so nothing of its arcade state may remain in either
    // name.
    card->Initialize(3, 3, 2);
    EXPECT_EQ(card->pictureName(), "campaign_3_locked");
    EXPECT_EQ(card->locked_name, "3_locked");
}

TEST(LoaderColorTest, ParsesHtmlColoursAndStoresTheChosenIndex) {
    struct Case {
        const char* text;
        bool ok;
        engine::Color c;
    };
    // Short forms double each digit, so the 8 in #0f08 becomes 0x88; forms without an alpha digit
    // are opaque. In #3366CC, 0x33 is 51 of 255, or 0.2. Five digits fit none of the accepted
    // lengths.
    const Case cases[] = {{"#fff", true, {1, 1, 1, 1}},        {"#ff000080", true, {1, 0, 0, 128 / 255.0f}},
                          {"#0f08", true, {0, 1, 0, 0x88 / 255.0f}}, {"#3366CC", true, {0.2f, 0.4f, 0.8f, 1}},
                          {"Red", true, {1, 0, 0, 1}},           {"#ggg", false, {}},
                          {"#12345", false, {}},                 {"", false, {}}};
    for (const Case& c : cases) {
        // A grey that differs from every expected colour: a failed parse must return false and
        // leave it untouched.
        engine::Color out{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(LoaderColor::TryParseHtmlString(c.text, out), c.ok) << c.text;
        const engine::Color want = c.ok ? c.c : engine::Color{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_NEAR(out.r, want.r, 1e-3f) << c.text;
        EXPECT_NEAR(out.g, want.g, 1e-3f) << c.text;
        EXPECT_NEAR(out.b, want.b, 1e-3f) << c.text;
        EXPECT_NEAR(out.a, want.a, 1e-3f) << c.text;
    }
    // Parsing works without a runtime; the game objects below need one.
    engine::Runtime rt;
    engine::PlayerPrefs::DeleteAll();
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<LoaderColor>();
    loader->SetColor(1);
    // The default of -1 tells a missing key apart from a stored index.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerColor", -1), 1);
    // The world slider has no chooser: its colour button stores nothing.
    engine::PlayerPrefs::DeleteAll();
    auto* world = engine::GameObject::Create("Slider")->AddComponent<SliderConversorEdit>();
    world->m_LoaderColor = loader;
    // The 1 stored above has been cleared, so a key found after this call could only come from the
    // slider, which stores nothing even with a loader attached.
    world->SetColorPref();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerColor"));
}

}  // namespace
