/*
 * Publishes the settings panel's state to the automation driver as a JSON section named
 * "settings". The first component to wake claims the file-level pointer and registers the
 * callback, which follows that pointer to the menu on each call, so it reports live values.
 * Destroying that component removes the section and frees the claim.
 */
#include "game/flow/SettingsAutomation.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/SettingsMenu.h"
#include "game/hud/HudAutomation.h"
#include "game/ui/VolumeSlider.h"

namespace {

SettingsAutomation* g_Driver = nullptr;

nlohmann::json PathIf(const engine::ui::Button* b) {
    return HudAutomation::Pressable(b) ? nlohmann::json(HudAutomation::PathOf(b)) : nlohmann::json(nullptr);
}

// Driver screen pixels read like a screenshot: origin top-left, y down.
nlohmann::json RectOf(const VolumeSlider* s) {
    // A missing slider or track gives JSON null, not an empty rectangle.
    if (!s || !s->m_Track) return nullptr;
    const engine::ui::Rect r = s->m_Track->ScreenRect();
    // The y axis is flipped from the rectangle's top edge: on a screen 720 high, a track at y 100
    // with height 20 reports 720 - 120 = 600.
    return {r.x, static_cast<float>(engine::Screen::height()) - (r.y + r.height), r.width, r.height};
}

nlohmann::json SettingsState() {
    const SettingsMenu* m = g_Driver ? g_Driver->m_Menu : nullptr;
    if (!m) return nullptr;
    nlohmann::json paths = nlohmann::json::object();
    paths["close"] = PathIf(m->m_Close);
    for (size_t i = 0; i < m->m_Languages.size(); ++i) paths["language" + std::to_string(i)] = PathIf(m->m_Languages[i]);
    paths["tutorial"] = PathIf(m->m_Tutorial);
    paths["credits"] = PathIf(m->m_CreditsButton);
    paths["creditsClose"] = PathIf(m->m_CreditsClose);
    paths["link"] = PathIf(m->m_Link);
    // A missing slider still reports volume 1; its null rectangle tells the two cases apart.
    return {{"open", m->IsOpen()},
            {"creditsOpen", m->CreditsShown()},
            {"musicVolume", m->m_Music ? m->m_Music->Value() : 1.f},
            {"effectsVolume", m->m_Effects ? m->m_Effects->Value() : 1.f},
            {"language", m->Language()},
            {"musicRect", RectOf(m->m_Music)},
            {"effectsRect", RectOf(m->m_Effects)},
            {"paths", paths}};
}

}  // namespace

void SettingsAutomation::Awake() {
    // A later component leaves m_Registered false, so its OnDestroy cannot remove the section the
    // first one owns.
    if (g_Driver) return;
    g_Driver = this;
    m_Registered = true;
    engine::Automation::AddStateSection("settings", SettingsState);
}

void SettingsAutomation::OnDestroy() {
    if (!m_Registered) return;
    engine::Automation::RemoveStateSection("settings");
    g_Driver = nullptr;
    m_Registered = false;
}
