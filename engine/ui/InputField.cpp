/*
 * Turns keys and typed UTF-8 into edits of one string and mirrors it into a text component and a
 * placeholder. Focus gates the editing: ActivateInputField starts platform text input and takes
 * the selection, Update applies each frame's keys, and DeactivateInputField stops the input and
 * reports the end. Typed text passes through Validate, while text set by code passes through
 * Assign, which applies the length limit but not the content type. Both paths store m_Text before
 * raising onValueChanged, so listeners read the new value.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRuns.h"

namespace engine::ui {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts the bytes that begin a character: E2 82 AC is three bytes but counts as 1.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Drops trailing bytes up to and including the first that is no continuation, so E2 82 AC goes in
// one call. An empty string stays empty.
void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if (!IsContinuation(c)) break;
    }
}
}  // namespace

// Accepted characters join `out` at once, so later ones are judged against them: as IntegerNumber,
// "-1-2" typed into an empty field gives "-12". `current` itself is not checked again.
std::string InputField::Validate(const std::string& current, const std::string& typed, std::string* refused) const {
    std::string out = current;
    size_t count = CodePoints(out);
    Font* drawFont = textComponent ? (textComponent->font ? textComponent->font : Font::Default()) : nullptr;
    for (size_t i = 0; i < typed.size();) {
        unsigned char c = static_cast<unsigned char>(typed[i]);
        size_t len = 1;
        const char32_t code = DecodeUtf8(typed, i, len);
        std::string cp = typed.substr(i, len);
        // Advances before the checks, so every `continue` below moves on to the next character.
        i += len;
        if (code == 0xFFFD && cp != "\xEF\xBF\xBD") continue;  // a broken sequence is not text
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        if (len == 1 && (c < 0x20 || c == 0x7F)) continue;  // control characters never enter the text
        // In these cases `continue` drops the character, while `break` only leaves the switch and
        // goes on to the font check.
        switch (contentType) {
            case ContentType::Standard: break;
            case ContentType::Alphanumeric:
                if (len != 1 || !std::isalnum(c)) continue;
                break;
            case ContentType::IntegerNumber:
                if (len != 1) continue;
                if (c == '-') {
                    if (!out.empty()) continue;
                } else if (!std::isdigit(c)) {
                    continue;
                }
                break;
            case ContentType::Name: {
                // As typed: letters of any script, digits, emoji, one space
                // between words, apostrophes and hyphens inside.
                if (len == 1) {
                    if (c == ' ') {
                        if (out.empty() || out.back() == ' ') continue;
                    } else if (c == '\'' || c == '-') {
                        if (out.empty()) continue;
                    } else if (!std::isalnum(c)) {
                        continue;
                    }
                }
                break;
            }
        }
        // Without any font nothing can be judged, so nothing is refused.
        if (drawFont && code > 0x20 && !Text::CanDraw(drawFont, cp)) {
            // Only characters without a glyph are reported; those dropped by the limit or content
            // type are not.
            if (refused) *refused += cp;
            continue;
        }
        out += cp;
        ++count;
    }
    return out;
}

void InputField::Start() { RefreshDisplay(); }

void InputField::SetText(std::string value) { Assign(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Assign(std::move(value), false); }

// The comparison comes after the cut: with a limit of 3, setting "abcd" over "abc" changes and
// raises nothing.
void InputField::Assign(std::string value, bool notify) {
    if (characterLimit > 0 && CodePoints(value) > static_cast<size_t>(characterLimit)) {
        while (CodePoints(value) > static_cast<size_t>(characterLimit)) PopCodePoint(value);
    }
    if (value == m_Text) return;
    m_Text = std::move(value);
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(m_Text);
}

void InputField::ActivateInputField() {
    if (m_Focused || !IsInteractable()) return;
    m_Focused = true;
    m_FocusTime = Time::unscaledTime();
    TextInput::Start();
    Select();
    RefreshDisplay();
}

void InputField::DeactivateInputField() {
    if (!m_Focused) return;
    // Cleared before the listeners run, so a nested call returns at the guard and onEndEdit is
    // raised once per edit.
    m_Focused = false;
    TextInput::Stop();
    RefreshDisplay();
    onEndEdit.Invoke(m_Text);
}

void InputField::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    ActivateInputField();
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnDisable() {
    // No onEndEdit here: disabling happens in scene teardown too, when the
    // listeners may already be gone.
    if (m_Focused) {
        m_Focused = false;
        TextInput::Stop();
        RefreshDisplay();
    }
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!m_Focused) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Edits gather in a copy, so Backspace and typing in one frame raise a single change.
    // Backspace goes first and frees a place under the limit.
    std::string next = m_Text;
    if (Input::GetKeyDown(KeyCode::Backspace)) PopCodePoint(next);
    const std::string& typed = Input::inputString();
    std::string refused;
    if (!typed.empty()) next = Validate(next, typed, &refused);
    if (next != m_Text) {
        m_Text = std::move(next);
        m_FocusTime = Time::unscaledTime();  // the caret stays lit while typing
        RefreshDisplay();
        onValueChanged.Invoke(m_Text);
    }
    if (!refused.empty()) onRefused.Invoke(refused);
    if (textComponent) {
        // The caret is lit for the first half of each blink: at rate 0.85, one second gives phase
        // 0.85 (dark) and 1.3 seconds gives 1.105 (lit).
        double phase = (Time::unscaledTime() - m_FocusTime) * caretBlinkRate;
        textComponent->showCaret = caretBlinkRate <= 0 || (phase - static_cast<double>(static_cast<long long>(phase))) < 0.5;
    }
    // Comes last, so text typed in the same frame is stored before onEndEdit reports it.
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::RefreshDisplay() {
    if (textComponent) {
        if (textComponent->text != m_Text) textComponent->text = m_Text;
        textComponent->showCaret = m_Focused;
    }
    if (placeholder) placeholder->SetEnabled(m_Text.empty());
}

}  // namespace engine::ui
