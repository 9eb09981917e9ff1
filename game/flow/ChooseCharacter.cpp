#include "game/flow/ChooseCharacter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "game/flow/SceneSelector.h"
#include "game/ui/PickerSliderBase.h"

namespace {
constexpr const char* kSelected = "Selected";
}

void ChooseCharacter::Start() { Character_Anim = gameObject()->GetComponent<engine::ui::Animator>(); }

void ChooseCharacter::CheckCharacter() {
    if (SceneSelector* s = SceneSelector::Instance()) s->m_PlayerID = CharacterNumber;
    if (m_Slider) m_Slider->SelectID(CharacterNumber);
    PlayAnimation(CharacterNumber);
}

void ChooseCharacter::PlayAnimation(std::int32_t character) {
    if (Kesto_Anim) Kesto_Anim->SetBool(kSelected, character == 0);
    if (Lumbo_Anim) Lumbo_Anim->SetBool(kSelected, character != 0);
    transform()->SetSiblingIndex(1);
    m_Shown = character;
}

void ChooseCharacter::Update() {
    SceneSelector* s = SceneSelector::Instance();
    if (!s) return;
    s->m_EnemyID = s->m_PlayerID != 1 ? 1 : 0;
    // A swipe of the strip changes the player too; the pictures follow, from
    // the button of the character now chosen.
    if (s->m_PlayerID == CharacterNumber && m_Shown != CharacterNumber) PlayAnimation(CharacterNumber);
    else if (s->m_PlayerID != CharacterNumber) m_Shown = -1;
}
