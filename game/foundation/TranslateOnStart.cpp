#include "game/foundation/TranslateOnStart.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/foundation/LanguageManager.h"

void TranslateOnStart::Start() {
    if (!m_Text) m_Text = gameObject()->GetComponent<engine::ui::Text>();
    LanguageManager* lm = LanguageManager::Instance();
    m_ObtainedText = lm ? lm->GetText(m_Key, m_Index, true) : std::string();
    if (m_Text) m_Text->text = m_ObtainedText;
}

void TranslateOnStart::SetText(bool empty) {
    if (m_Text) m_Text->text = empty ? std::string() : m_ObtainedText;
}
