#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SystemLocale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/TextUnit.h"

namespace {

using Lang = LanguageManager::Lang;

TextUnit Unit(std::string key, std::vector<std::string> eng, std::vector<std::string> spa,
              std::vector<std::string> fre, std::string prefix = "", std::string suffix = "") {
    TextUnit u;
    u.m_Key = std::move(key);
    u.m_Prefix = std::move(prefix);
    u.m_Suffix = std::move(suffix);
    u.m_Content_ENG = std::move(eng);
    u.m_Content_SPA = std::move(spa);
    u.m_Content_FRE = std::move(fre);
    return u;
}

// A fresh world, an empty in-memory preference store and a pinned system
// language, so each case starts as a new installation would.
class LanguageTest : public testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        engine::SetSystemLanguageOverride(std::string("en"));
    }
    void TearDown() override {
        engine::SetSystemLanguageOverride(std::nullopt);
        engine::PlayerPrefs::Close();
    }

    // A started manager in the live world `rt`.
    static LanguageManager* MakeManager(engine::Runtime& rt, std::vector<TextUnit> units = {}) {
        LanguageManager* lm = LanguageManager::Instance();
        lm->m_TextUnitsAsset.clear();
        lm->m_TextUnits = std::move(units);
        rt.Frame(1.0f / 60);
        return lm;
    }

    std::vector<TextUnit> SampleUnits() {
        return {Unit("MaxRound", {"BEST ROUND"}, {"MEJOR RONDA"}, {"MEILLEUR ROUND"}, "<", ": "),
                Unit("Two", {"one", "two"}, {"uno", "dos"}, {"un", "deux"})};
    }
};

TEST_F(LanguageTest, LookupsAnswerTextOrTheInBandErrors) {
    engine::Runtime rt;
    LanguageManager* lm = MakeManager(rt, SampleUnits());
    struct Case {
        Lang lang;
        const char* key;
        int idx;
        bool suffixes;
        const char* expected;
    } cases[] = {
        {Lang::English, "MaxRound", 0, true, "<BEST ROUND: "},
        {Lang::English, "MaxRound", 0, false, "BEST ROUND"},
        {Lang::Español, "MaxRound", 0, true, "<MEJOR RONDA: "},
        {Lang::French, "Two", 1, false, "deux"},
        {Lang::Español, "Two", 1, true, "dos"},
        {Lang::English, "Two", 2, false, "E: INDEX"},
        {Lang::English, "Two", -1, false, "E: INDEX"},
        {Lang::English, "Missing", 0, false, "EK: Missing"},
        {Lang::None, "Missing", 0, false, "EK: Missing"},  // the key is checked before the language
        {Lang::None, "Two", 0, false, "E: UNK LAN"},
        {static_cast<Lang>(7), "Two", 0, false, "E: UNK LAN"},
    };
    for (const Case& c : cases) {
        lm->SelectedLang = c.lang;
        EXPECT_EQ(lm->GetText(c.key, c.idx, c.suffixes), c.expected)
            << c.key << " idx " << c.idx << " lang " << static_cast<int>(c.lang);
    }
}

TEST_F(LanguageTest, DefaultFollowsTheSystemOnlyForSpanishAndTheStoredChoiceWins) {
    struct Case {
        const char* locale;
        int stored;  // -1: nothing stored
        Lang expected;
    } cases[] = {
        {"es", -1, Lang::Español}, {"es_MX", -1, Lang::Español}, {"fr", -1, Lang::English},
        {"en", -1, Lang::English}, {"", -1, Lang::English},     {"es", 0, Lang::English},
        {"en", 2, Lang::French},   {"fr", 1, Lang::Español},
    };
    for (const Case& c : cases) {
        engine::PlayerPrefs::Close();
        engine::SetSystemLanguageOverride(std::string(c.locale));
        if (c.stored >= 0) engine::PlayerPrefs::SetInt("SelectedLang", c.stored);
        engine::LogCapture cap;
        {
            engine::Runtime rt;
            LanguageManager* lm = MakeManager(rt);
            EXPECT_EQ(lm->SelectedLang, c.expected) << c.locale << " stored " << c.stored;
        }
        EXPECT_TRUE(cap.Contains(c.expected == Lang::Español ? "ESPAÑOL" : "INGLES"));
        // The default is never written: only the player's choice is.
        EXPECT_EQ(engine::PlayerPrefs::HasKey("SelectedLang"), c.stored >= 0) << c.locale;
    }
}

// A damaged stored language reads as English everywhere (labels fetched by
// number included), with a warning, rather than as blank or error texts.
TEST_F(LanguageTest, AStoredLanguageOutsideTheThreeReadsAsEnglish) {
    for (int stored : {3, 7, -1, 1 << 30}) {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::SetInt("SelectedLang", stored);
        engine::LogCapture cap;
        engine::Runtime rt;
        LanguageManager* lm = MakeManager(rt, SampleUnits());
        EXPECT_EQ(lm->SelectedLang, Lang::English) << stored;
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "Language " + std::to_string(stored))) << stored;
        EXPECT_EQ(lm->GetText("Two", 1, false), "two") << stored;
        EXPECT_EQ(lm->GetText("MaxRound", 0, true), "<BEST ROUND: ") << stored;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedLang"), stored) << "the save is left as it was";
    }
    engine::Runtime rt;
    LanguageManager* lm = MakeManager(rt, SampleUnits());
    lm->SelectLanguage(9);
    EXPECT_EQ(lm->SelectedLang, Lang::English);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedLang", -1), 0) << "a bad choice is never stored";
}

TEST_F(LanguageTest, ChosenLanguageIsStoredAndSurvivesARestart) {
    engine::SetSystemLanguageOverride(std::string("fr"));
    {
        engine::Runtime rt;
        LanguageManager* lm = MakeManager(rt);
        ASSERT_EQ(lm->SelectedLang, Lang::English);
        lm->SelectLanguage(static_cast<int>(Lang::French));
        EXPECT_EQ(lm->SelectedLang, Lang::French);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedLang", -1), 2);
    }
    engine::Runtime next;
    EXPECT_EQ(MakeManager(next)->SelectedLang, Lang::French);
}

TEST_F(LanguageTest, RepeatedKeyIsReportedAndTheFirstUnitKeepsIt) {
    engine::Runtime rt;
    engine::LogCapture cap;
    LanguageManager* lm = MakeManager(rt, {Unit("A", {"first"}, {}, {}), Unit("A", {"second"}, {}, {}),
                                       Unit("B", {"bee"}, {}, {})});
    EXPECT_TRUE(cap.Contains("Contains 3 keys"));
    EXPECT_EQ(cap.Count("Repeated key: A"), 1);
    EXPECT_EQ(lm->GetText("A", 0, false), "first");
    EXPECT_EQ(lm->GetText("B", 0, false), "bee");
    // A language a unit lacks is an index error, not a crash.
    lm->SelectedLang = Lang::French;
    EXPECT_EQ(lm->GetText("B", 0, false), "E: INDEX");
}

TEST_F(LanguageTest, LookupBeforeStartAlreadyAnswers) {
    engine::Runtime rt;
    LanguageManager* lm = LanguageManager::Instance();
    lm->m_TextUnitsAsset.clear();
    lm->m_TextUnits = SampleUnits();
    EXPECT_EQ(lm->GetText("Two", 0, false), "one");
    engine::LogCapture cap;
    rt.Frame(1.0f / 60);
    EXPECT_FALSE(cap.Contains("Contains")) << "the start-up must run only once";
}

TEST(TextUnitFile, MalformedUnitsAreSkippedWithAReason) {
    engine::LogCapture cap;
    std::vector<TextUnit> units;
    auto doc = nlohmann::json::parse(R"({"units":[
        {"m_Key":"Good","m_Content_ENG":["x"]},
        {"m_Key":"BadList","m_Content_ENG":"not a list"},
        {"m_Content_ENG":["no key"]},
        {"m_Key":"Good2","m_Prefix":"p","m_Content_SPA":["y"]}]})");
    ASSERT_TRUE(TextUnit::FromJson(doc, units));
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1].m_Prefix, "p");
    EXPECT_TRUE(cap.Contains("\"BadList\""));
    EXPECT_TRUE(cap.Contains("number 2"));
    units.clear();
    EXPECT_FALSE(TextUnit::FromJson(nlohmann::json::parse(R"({"unit":[]})"), units));
    EXPECT_FALSE(TextUnit::LoadFile("/nonexistent/texts.json", units));
}

// The shipped data: one file, every key unique, every label present in all
// three languages with the same number of non-empty texts.
TEST(ShippedTexts, EveryUnitIsCompleteInTheThreeLanguages) {
    std::vector<TextUnit> units;
    engine::LogCapture cap;
    ASSERT_TRUE(TextUnit::LoadFile(std::string(LUCHA_SOURCE_DIR) + "/assets/text/texts.json", units));
    EXPECT_TRUE(cap.Lines().empty()) << cap.Lines().front().text;
    ASSERT_GT(units.size(), 50u);
    std::set<std::string> keys;
    for (const TextUnit& u : units) {
        EXPECT_TRUE(keys.insert(u.m_Key).second) << "repeated key " << u.m_Key;
        ASSERT_FALSE(u.m_Content_ENG.empty()) << u.m_Key;
        EXPECT_EQ(u.m_Content_SPA.size(), u.m_Content_ENG.size()) << u.m_Key;
        EXPECT_EQ(u.m_Content_FRE.size(), u.m_Content_ENG.size()) << u.m_Key;
        for (const auto* list : {&u.m_Content_ENG, &u.m_Content_SPA, &u.m_Content_FRE})
            for (const std::string& t : *list) EXPECT_FALSE(t.empty()) << u.m_Key;
    }
    for (const char* needed : {"MaxRound", "Play", "Tuto", "StoreTitle", "AskAge", "RankingTitle", "Loading"})
        EXPECT_TRUE(keys.count(needed)) << needed;
}

}  // namespace
