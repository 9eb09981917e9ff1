#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

// Fills a label from a text key when its scene starts.
class TranslateOnStart : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;
    // true: the label shows nothing; false: the fetched text again.
    void SetText(bool empty);

    std::string m_Key;
    std::int32_t m_Index = 0;
    engine::ui::Text* m_Text = nullptr;  // nullptr: the label on this object
    std::string m_ObtainedText;
};
