#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;

// A one-line text entry. A press focuses it (and starts the platform's text
// input); typed text, Backspace and Return edit it while focused; Return or a
// press elsewhere ends the edit.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, Name, Alphanumeric, IntegerNumber };

    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;  // shown while the text is empty
    int characterLimit = 0;          // characters (not bytes); 0 = none
    ContentType contentType = ContentType::Standard;
    float caretBlinkRate = 0.85f;    // blinks per second

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Typed characters no font can draw are left out, so the text is what
    // is shown; this hears which, after the accepted ones have changed the text.
    Event<const std::string&> onRefused;

    const std::string& text() const { return m_Text; }
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    bool isFocused() const { return m_Focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDeselect() override;

    // Applies the content type and limit to typed text (exposed for tests);
    // what no font can draw goes to `refused`.
    std::string Validate(const std::string& current, const std::string& typed, std::string* refused = nullptr) const;


private:
    void Assign(std::string value, bool notify);
    void RefreshDisplay();

    std::string m_Text;
    bool m_Focused = false;
    double m_FocusTime = 0;
};

}  // namespace engine::ui
