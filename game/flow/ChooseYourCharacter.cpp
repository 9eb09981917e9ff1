#include "game/flow/ChooseYourCharacter.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/presentation/LuchadoresAnimation.h"

namespace {

template <class T>
void Show(T* c, bool on) {
    if (c) c->SetEnabled(on);
}

void ShowButton(engine::ui::Button* b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

template <class T>
T* At(const std::vector<T*>& v, std::int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

void ChooseYourCharacter::Start() {
    for (LuchadoresAnimation* l : m_Luchadores)
        if (l) l->Initialize(true);
    for (size_t i = 0; i < m_LuchadorImage.size(); ++i) ShowPictures(static_cast<std::int32_t>(i), false);
    m_ChosenLuchador = 0;
    SetChosen(false);
}

void ChooseYourCharacter::OnChoose() {
    if (!m_HasChosen) SetChosen(true);
}

void ChooseYourCharacter::OnCancel() {
    if (m_HasChosen) SetChosen(false);
}

void ChooseYourCharacter::ShowPictures(std::int32_t id, bool chosen) {
    Show(At(m_LuchadorIcon, id), !chosen);
    Show(At(m_LuchadorBG, id), chosen);
    Show(At(m_LuchadorImage, id), chosen);
}

void ChooseYourCharacter::SetChosen(bool chosen) {
    ShowPictures(m_ChosenLuchador, chosen);
    ShowButton(m_ChooseCharacterButton, !chosen);
    Show(m_ChooseCharacterImage, !chosen);
    Show(m_ChooseCharacterText, !chosen);
    ShowButton(m_PlayButton, chosen);
    Show(m_PlayImage, chosen);
    Show(m_PlayText, chosen);
    ShowButton(m_CancelButton, chosen);
    if (m_Heading) m_Heading->text = chosen ? m_HeadingReady : m_HeadingChoosing;
    m_HasChosen = chosen;
}

void ChooseYourCharacter::LuchadorChosen(bool chosen) { ShowPictures(m_ChosenLuchador, chosen); }

void ChooseYourCharacter::SetLuchadorID(std::int32_t id) {
    const std::int32_t last = static_cast<std::int32_t>(std::max<size_t>(m_LuchadorIcon.size(), 1)) - 1;
    if (id < 0 || id > last) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::Log::Warning("ChooseYourCharacter: no character " + std::to_string(id) + "; showing " +
                                 std::to_string(std::clamp(id, 0, last)));
        }
        id = std::clamp(id, 0, last);
    }
    m_ChosenLuchador = id;
}
