#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SystemLocale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/foundation/LanguageManager.h"
#include "game/foundation/TranslateOnStart.h"

namespace {

TEST(TranslateOnStart, FillsItsLabelWhenTheSceneStartsAndCanBlankIt) {
    engine::PlayerPrefs::Close();
    engine::SetSystemLanguageOverride(std::string("es"));
    engine::Screen::SetSize(540, 960);
    engine::Runtime rt;
    LanguageManager* lm = LanguageManager::Instance();
    lm->m_TextUnitsAsset.clear();
    TextUnit unit;
    unit.m_Key = "Tuto";
    unit.m_Prefix = "[";
    unit.m_Suffix = "]";
    unit.m_Content_ENG = {"drag", "chain"};
    unit.m_Content_SPA = {"arrastra", "encadena"};
    lm->m_TextUnits = {unit};

    engine::GameObject* canvas = engine::ui::CreateCanvas("Canvas");
    engine::GameObject* label = engine::ui::CreateUIObject("Label", canvas->transform());
    auto* text = label->AddComponent<engine::ui::Text>();
    auto* tr = label->AddComponent<TranslateOnStart>();
    tr->m_Key = "Tuto";
    tr->m_Index = 1;
    auto* missing = engine::ui::CreateUIObject("Missing", canvas->transform())->AddComponent<engine::ui::Text>();
    auto* trMissing = missing->gameObject()->AddComponent<TranslateOnStart>();
    trMissing->m_Key = "Nope";
    rt.Frame(1.0f / 60);

    EXPECT_EQ(text->text, "[encadena]");
    EXPECT_EQ(missing->text, "EK: Nope");
    tr->SetText(true);
    EXPECT_EQ(text->text, "");
    tr->SetText(false);
    EXPECT_EQ(text->text, "[encadena]");
    engine::SetSystemLanguageOverride(std::nullopt);
}

}  // namespace
