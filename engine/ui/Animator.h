#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class CanvasGroup;
class Graphic;
class RectTransform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
float Evaluate(Ease ease, float t);

// A small state animator: each state holds end values for some properties of
// some objects, and entering it tweens them from wherever they are to those
// values over the state's duration with its ease. Bool parameters pick one of
// two states; triggers play a state (and optionally return to another).
//
//   auto& open = animator->AddState("Open", 0.25f, Ease::OutBack);
//   open.Scale(panel, {1, 1, 1}).Alpha(group, 1);
//   auto& closed = animator->AddState("Closed", 0.2f);
//   closed.Scale(panel, {0.8f, 0.8f, 1}).Alpha(group, 0);
//   animator->AddBool("Open", "Open", "Closed");
//   animator->SetBool("Open", true);
//
// Targets must outlive the animator or sit on its object or below it.
class Animator : public Component {
public:
    struct Track {
        enum class Property { AnchoredPosition, LocalScale, LocalRotation, Alpha, GraphicAlpha, Color };
        Property property;
        Transform* transform = nullptr;
        RectTransform* rect = nullptr;  // AnchoredPosition
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        float to[4]{};
        float from[4]{};
    };
    struct State {
        std::string name;
        float duration = 0.25f;
        Ease ease = Ease::OutQuad;
        std::vector<Track> tracks;
        State& AnchoredPosition(RectTransform* rt, Vector2 v);
        State& Scale(Transform* t, Vector3 v);
        State& Rotation(Transform* t, float degrees);
        State& Alpha(CanvasGroup* g, float a);
        State& Alpha(Graphic* g, float a);
        State& Colour(Graphic* g, Color c);
    };

    // Real time instead of scaled time (menus shown while the game is paused).
    bool useUnscaledTime = false;
    // A state finished its tween (its name).
    Event<const std::string&> onStateFinished;

    State& AddState(std::string name, float duration = 0.25f, Ease ease = Ease::OutQuad);
    State* FindState(std::string_view name);
    // The bool chooses whenTrue or whenFalse; the initial value's state is
    // applied at once when the animator starts.
    void AddBool(std::string parameter, std::string whenTrue, std::string whenFalse, bool initial = false);
    void AddTrigger(std::string parameter, std::string state, std::string thenState = {});

    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;
    void SetTrigger(std::string_view parameter);
    void ResetTrigger(std::string_view parameter);
    bool HasParameter(std::string_view parameter) const;

    // Tweens to the state (instant: jumps to its end values).
    void Play(std::string_view state, bool instant = false);
    const std::string& currentState() const;
    bool isPlaying() const { return m_Playing; }
    // 0..1 progress of the current tween.
    float normalizedTime() const;

    void Start() override;
    void Update() override;

private:
    struct Parameter {
        std::string name;
        bool isTrigger = false;
        bool value = false;
        std::string whenTrue, whenFalse;  // trigger: whenTrue plays, whenFalse follows
    };
    Parameter* FindParameter(std::string_view name);
    const Parameter* FindParameter(std::string_view name) const;
    // Plays a trigger's state, then its follow-up.
    void Fire(Parameter& trigger);
    void Enter(State* s, bool instant);
    void ApplyAt(float t);

    std::deque<State> m_States;
    std::vector<Parameter> m_Parameters;
    State* m_Current = nullptr;
    std::string m_After;  // state to play when the current one finishes
    float m_Elapsed = 0;
    bool m_Playing = false;
    bool m_Started = false;
};

}  // namespace engine::ui
