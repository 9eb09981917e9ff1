#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

using Property = Animator::Track::Property;

Animator::State& Animator::State::AnchoredPosition(RectTransform* rt, Vector2 v) {
    Track tr{Property::AnchoredPosition};
    tr.rect = rt;
    tr.to[0] = v.x;
    tr.to[1] = v.y;
    tracks.push_back(tr);
    return *this;
}

Animator::State& Animator::State::Scale(Transform* t, Vector3 v) {
    Track tr{Property::LocalScale};
    tr.transform = t;
    tr.to[0] = v.x;
    tr.to[1] = v.y;
    tr.to[2] = v.z;
    tracks.push_back(tr);
    return *this;
}

Animator::State& Animator::State::Rotation(Transform* t, float degrees) {
    Track tr{Property::LocalRotation};
    tr.transform = t;
    tr.to[0] = degrees;
    tracks.push_back(tr);
    return *this;
}

Animator::State& Animator::State::Alpha(CanvasGroup* g, float a) {
    Track tr{Property::Alpha};
    tr.group = g;
    tr.to[0] = a;
    tracks.push_back(tr);
    return *this;
}

Animator::State& Animator::State::Alpha(Graphic* g, float a) {
    Track tr{Property::GraphicAlpha};
    tr.graphic = g;
    tr.to[0] = a;
    tracks.push_back(tr);
    return *this;
}

Animator::State& Animator::State::Colour(Graphic* g, Color c) {
    Track tr{Property::Color};
    tr.graphic = g;
    tr.to[0] = c.r;
    tr.to[1] = c.g;
    tr.to[2] = c.b;
    tr.to[3] = c.a;
    tracks.push_back(tr);
    return *this;
}

Animator::State& Animator::AddState(std::string name, float duration, Ease ease) {
    if (State* s = FindState(name)) {
        s->duration = duration;
        s->ease = ease;
        return *s;
    }
    m_States.push_back({std::move(name), duration, ease, {}});
    return m_States.back();
}

Animator::State* Animator::FindState(std::string_view name) {
    for (auto& s : m_States)
        if (s.name == name) return &s;
    return nullptr;
}

Animator::Parameter* Animator::FindParameter(std::string_view name) {
    for (auto& p : m_Parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
    for (const auto& p : m_Parameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animator::HasParameter(std::string_view name) const { return FindParameter(name) != nullptr; }

void Animator::AddBool(std::string parameter, std::string whenTrue, std::string whenFalse, bool initial) {
    m_Parameters.push_back({std::move(parameter), false, initial, std::move(whenTrue), std::move(whenFalse)});
}

void Animator::AddTrigger(std::string parameter, std::string state, std::string thenState) {
    m_Parameters.push_back({std::move(parameter), true, false, std::move(state), std::move(thenState)});
}

void Animator::SetBool(std::string_view name, bool value) {
    Parameter* p = FindParameter(name);
    if (!p || p->isTrigger) {
        Log::Warning("Animator on '" + this->name() + "' has no bool parameter " + std::string(name));
        return;
    }
    if (p->value == value && m_Started) return;
    p->value = value;
    if (m_Started) Play(value ? p->whenTrue : p->whenFalse);
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p && !p->isTrigger && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    Parameter* p = FindParameter(name);
    if (!p || !p->isTrigger) {
        Log::Warning("Animator on '" + this->name() + "' has no trigger " + std::string(name));
        return;
    }
    if (!m_Started) {
        p->value = true;  // consumed when the animator starts
        return;
    }
    Fire(*p);
}

void Animator::Fire(Parameter& trigger) {
    trigger.value = false;
    Play(trigger.whenTrue);
    m_After = trigger.whenFalse;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = FindParameter(name); p && p->isTrigger) p->value = false;
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    return m_Current ? m_Current->name : kNone;
}

float Animator::normalizedTime() const {
    if (!m_Current) return 0;
    if (m_Current->duration <= 0) return 1;
    return Mathf::Clamp01(m_Elapsed / m_Current->duration);
}

void Animator::Play(std::string_view name, bool instant) {
    State* s = FindState(name);
    if (!s) {
        if (!name.empty()) Log::Warning("Animator on '" + this->name() + "' has no state " + std::string(name));
        return;
    }
    m_After.clear();
    Enter(s, instant);
}

void Animator::Enter(State* s, bool instant) {
    m_Current = s;
    m_Elapsed = 0;
    for (Track& tr : s->tracks) {
        switch (tr.property) {
            case Property::AnchoredPosition:
                if (tr.rect) {
                    Vector2 p = tr.rect->anchoredPosition();
                    tr.from[0] = p.x;
                    tr.from[1] = p.y;
                }
                break;
            case Property::LocalScale:
                if (tr.transform) {
                    Vector3 v = tr.transform->localScale();
                    tr.from[0] = v.x;
                    tr.from[1] = v.y;
                    tr.from[2] = v.z;
                }
                break;
            case Property::LocalRotation:
                if (tr.transform) tr.from[0] = tr.transform->localRotationZ();
                break;
            case Property::Alpha:
                if (tr.group) tr.from[0] = tr.group->alpha;
                break;
            case Property::GraphicAlpha:
                if (tr.graphic) tr.from[0] = tr.graphic->color.a;
                break;
            case Property::Color:
                if (tr.graphic) {
                    Color c = tr.graphic->color;
                    tr.from[0] = c.r;
                    tr.from[1] = c.g;
                    tr.from[2] = c.b;
                    tr.from[3] = c.a;
                }
                break;
        }
    }
    if (instant || s->duration <= 0) {
        ApplyAt(1);
        m_Elapsed = s->duration;
        m_Playing = false;
        return;
    }
    m_Playing = true;
}

void Animator::ApplyAt(float t) {
    if (!m_Current) return;
    float k = Evaluate(m_Current->ease, t);
    auto lerp = [k](const Track& tr, int i) { return Mathf::LerpUnclamped(tr.from[i], tr.to[i], k); };
    for (const Track& tr : m_Current->tracks) {
        switch (tr.property) {
            case Property::AnchoredPosition:
                if (tr.rect) tr.rect->SetAnchoredPosition({lerp(tr, 0), lerp(tr, 1)});
                break;
            case Property::LocalScale:
                if (tr.transform) tr.transform->SetLocalScale({lerp(tr, 0), lerp(tr, 1), lerp(tr, 2)});
                break;
            case Property::LocalRotation:
                if (tr.transform) tr.transform->SetLocalRotationZ(lerp(tr, 0));
                break;
            case Property::Alpha:
                if (tr.group) tr.group->alpha = lerp(tr, 0);
                break;
            case Property::GraphicAlpha:
                if (tr.graphic) tr.graphic->color.a = lerp(tr, 0);
                break;
            case Property::Color:
                if (tr.graphic) tr.graphic->color = {lerp(tr, 0), lerp(tr, 1), lerp(tr, 2), lerp(tr, 3)};
                break;
        }
    }
}

void Animator::Start() {
    m_Started = true;
    // Bools put their objects in the state of their value; a trigger set
    // before the start plays now.
    for (Parameter& p : m_Parameters) {
        if (!p.isTrigger) {
            if (State* s = FindState(p.value ? p.whenTrue : p.whenFalse)) Enter(s, true);
        }
    }
    for (Parameter& p : m_Parameters) {
        if (p.isTrigger && p.value) Fire(p);
    }
}

void Animator::Update() {
    if (!m_Playing || !m_Current) return;
    m_Elapsed += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    float t = m_Current->duration > 0 ? m_Elapsed / m_Current->duration : 1;
    if (t >= 1) {
        ApplyAt(1);
        m_Playing = false;
        std::string finished = m_Current->name;
        onStateFinished.Invoke(finished);
        if (!m_After.empty()) {
            std::string next = std::move(m_After);
            m_After.clear();
            if (State* s = FindState(next)) Enter(s, false);
        }
        return;
    }
    ApplyAt(t);
}

}  // namespace engine::ui
