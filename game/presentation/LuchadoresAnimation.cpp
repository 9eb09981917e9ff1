/*
 * Plays a fighter's moves frame by frame and times the reactions to a blow. DoHit changes the
 * animation at once, while DoHurt and DoDefeated only arm a countdown; FixedUpdate advances the
 * frames and then lets DelayStep make the pending change. A hit id outside 0..3 starts a chain of
 * four reactions, which FixedUpdate carries on through m_CurHurtIndex. Initialize must come first,
 * because FixedUpdate does nothing before it, and NumberReto must precede DoHit, which reads the
 * move stored there.
 */
#include "game/presentation/LuchadoresAnimation.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/board/LevelManager.h"
#include "game/fight/FightManager.h"
#include "game/flow/SceneSelector.h"
#include "game/presentation/Fx_Manager.h"
#include "game/presentation/LuchadoresFX.h"

using AS = LuchadoresAnimation::AnimationStates;

namespace {
constexpr const char* kStateNames[8] = {"HIT_0", "HURT", "HIT_1", "HIT_2", "HIT_3", "DEFEAT", "IDLE", "SLIMED"};
// Hit moves carry a per-world prefix; these do not follow the world order.
constexpr const char* kWorldPrefix[5] = {"campaign3_", "campaign2_", "campaign4_", "campaign5_", "campaign1_"};
constexpr const char* kSlimePrefix[4] = {"green_", "blue_", "orange_", "yellow_"};

bool IsHitMove(AS s) { return s == AS::HIT_0 || s == AS::HIT_1 || s == AS::HIT_2 || s == AS::HIT_3; }
bool IsReaction(AS s) { return s == AS::HURT || s == AS::DEFEAT || s == AS::SLIMED; }

int CurrentCampaign() {
    const SceneSelector* s = SceneSelector::Instance();
    return s ? s->m_CampaignID : 0;
}

float ListTime(const GlobalResources* gr, size_t index) {
    if (!gr || index >= gr->m_LuchadorAnimations.size()) return 0;
    float t = 0;
    for (const auto& f : gr->m_LuchadorAnimations[index].m_AnimationFrames) t += f.m_FrameTime;
    return t;
}

engine::Vector3 Mul(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
}  // namespace

const char* LuchadoresAnimation::StateName(AnimationStates state) {
    const int i = static_cast<int>(state);
    return i >= 0 && i < 8 ? kStateNames[i] : "IDLE";
}

void LuchadoresAnimation::ApplyScale(engine::Vector3 s) {
    if (m_LuchadorRect) m_LuchadorRect->SetLocalScale(s);
}

void LuchadoresAnimation::Initialize(bool _isMain) {
    // The original scale is read only when the transform is first found. Reading it on a later
    // call would take an already resized fighter as the original, and the size factors would pile
    // up.
    if (!m_LuchadorRect) {
        m_LuchadorRect = m_Image ? m_Image->transform() : transform();
        m_OriginalScale = m_LuchadorRect->localScale();
    }
    BuildSpriteCache();
    ChangeAnimation(AS::IDLE);
    m_WillBeDefeated = false;
    m_AllHurts = false;
    m_WaitingAnimChange = false;
    whoHit = false;
    m_Initialized = true;
    m_IsMain = _isMain;

    m_CurrentScale = m_IsMain ? m_OriginalScale
                              : Mul(m_OriginalScale, engine::Random::Value() < 0.5f ? m_LuchadorSmallSize : m_LuchadorBigSize);
    ApplyScale(m_CurrentScale);

    const GlobalResources* gr = GlobalResources::Instance();
    // These positions are the enum values of DEFEAT, HURT and SLIMED, whereas ChangeAnimation
    // looks lists up by name. The timings are right only while the list order matches the enum.
    m_AnimDefeatTotalTime = ListTime(gr, 5);
    m_AnimHurtTotalTime = ListTime(gr, 1) + ListTime(gr, 7);
    m_AnimColorMultiplier = m_AnimDefeatTotalTime > 0 ? 1.0f / m_AnimDefeatTotalTime : 0;
    m_AnimHurtMultiplier = m_AnimHurtTotalTime > 0 ? 1.0f / m_AnimHurtTotalTime : 0;
}

void LuchadoresAnimation::DoIdle() { ChangeAnimation(AS::IDLE); }

void LuchadoresAnimation::NumberReto(int _reto) {
    m_RetoAnim = _reto;
    ENGINE_LOG_DEBUG("Color" + std::to_string(_reto));
}

int LuchadoresAnimation::DoHit(Delegates::VoidVoid _del, int _chainLength, int, bool _isEnemy) {
    whoHit = !_isEnemy;
    int strength = 0;
    // The thresholds must run from high to low, since the first one reached wins. With 15, 10, 7
    // and 5, a chain of 12 meets 10 at i = 1 and returns 3; a chain of 4 meets none and returns 0.
    for (int i = 0; i < 4; ++i)
        if (m_Thresholds[static_cast<size_t>(i)] <= _chainLength) {
            strength = 4 - i;
            break;
        }

    FightManager* fight = FightManager::TryInstance();
    // The flag is read here and cleared after the effects, so one setting of it shows the player's
    // effect once. An enemy hit clears it too.
    const bool showFx = !_isEnemy && fight && fight->m_RetoResolvedFX;
    int fxID = -1;
    switch (m_RetoAnim) {
        case 0:
            ChangeAnimation(AS::HIT_0);
            fxID = 0;
            StartRoutine(MakeASound(0.5f, 0));
            break;
        case 1:
            ChangeAnimation(AS::HIT_1);
            fxID = 1;
            StartRoutine(MakeASound(0.5f, 1));
            break;
        case 2:
            ChangeAnimation(AS::HIT_2);
            fxID = 2;
            StartRoutine(MakeASound(0.3f, 2));
            break;
        case 3:
            ChangeAnimation(AS::HIT_3);
            fxID = 1;
            StartRoutine(MakeASound(0.3f, 1));
            break;
        default:
            break;
    }
    if (showFx && fxID >= 0 && m_LuchaFX) m_LuchaFX->SetFX(fxID, m_VisualID, false, false, false, false);
    if (_isEnemy && m_LuchaFX) m_LuchaFX->SetFX(3, m_VisualID, false, false, false, false);
    if (fight) fight->m_RetoResolvedFX = false;

    OnHitEnd = std::move(_del);
    m_DoSomethingAtHitEnd = static_cast<bool>(OnHitEnd);

    if (Fx_Manager* fx = Fx_Manager::Instance()) {
        if (_isEnemy) fx->UseEnemyParticles(m_RetoAnim);
        else fx->UsePlayerParticles(m_RetoAnim);
    }
    return strength;
}

// Arms a reaction without starting it: the present animation goes on until DelayStep has counted
// m_ETAAnimChange down. With the default values, move 0 waits 25 * 0.033 = 0.825 seconds and move
// 2 waits 13 * 0.033 = 0.429. A second call before then replaces the pending reaction.
void LuchadoresAnimation::DoHurt(int _hitID, Delegates::VoidVoid _delWaitEnd, int _retoNumber) {
    if (CurrentCampaign() == 1) {
        m_ToChangeAfterWaiting = AS::SLIMED;
        m_RetoSlime = _retoNumber;
    } else {
        m_ToChangeAfterWaiting = AS::HURT;
    }
    if (_hitID >= 0 && _hitID < 4) {
        m_ETAAnimChange = m_FrameSpeed * static_cast<float>(m_HurtDelays[static_cast<size_t>(_hitID)]);
        // Inside a chain the wait is shortened by 55% of the reaction time: if that time is 1
        // second, 0.825 becomes 0.275.
        if (m_AllHurts) m_ETAAnimChange -= 0.55f * m_AnimHurtTotalTime;
    } else {
        // Any other id means all four moves in turn. This reaction uses the first delay, and
        // FixedUpdate arms the remaining three as each one ends.
        m_CurHurtIndex = 0;
        m_AllHurts = true;
        m_ETAAnimChange = m_FrameSpeed * static_cast<float>(m_HurtDelays[0]);
    }
    m_WaitingAnimChange = true;
    OnDelayEnd = std::move(_delWaitEnd);
    m_DoSomethingAtDelayEnd = static_cast<bool>(OnDelayEnd);
    // Only move 3 flattens the fighter. The flag has no effect until HURT or DEFEAT is showing, so
    // SLIMED plays without a squash.
    m_IsSquashed = _hitID == 3;
}

void LuchadoresAnimation::DoDefeated(Delegates::VoidVoid _delDefeatEnd, Delegates::VoidVoid _delWaitEnd, int _hitID) {
    if (_hitID >= 0 && _hitID < 4) {
        m_ToChangeAfterWaiting = AS::DEFEAT;
        m_ETAAnimChange = m_FrameSpeed * static_cast<float>(m_HurtDelays[static_cast<size_t>(_hitID)]);
        // The whole reaction time comes off here, so the wait can drop below zero, as in 0.825 - 1
        // = -0.175. DelayStep then makes the change on its next call.
        if (m_AllHurts) m_ETAAnimChange -= m_AnimHurtTotalTime;
    } else {
        // A defeat by all four moves opens with a plain hurt. m_WillBeDefeated makes FixedUpdate
        // end the chain with DoDefeated, so DEFEAT plays as the fourth reaction.
        m_AllHurts = true;
        m_WillBeDefeated = true;
        m_ToChangeAfterWaiting = AS::HURT;
        m_CurHurtIndex = 0;
        m_ETAAnimChange = m_FrameSpeed * static_cast<float>(m_HurtDelays[0]);
    }
    m_WaitingAnimChange = true;
    OnDelayEnd = std::move(_delWaitEnd);
    m_DoSomethingAtDelayEnd = static_cast<bool>(OnDelayEnd);
    OnDefeatEnd = std::move(_delDefeatEnd);
    m_DoSomethingAtDefeatEnd = static_cast<bool>(OnDefeatEnd);
    m_IsSquashed = _hitID == 3;
    ENGINE_LOG_DEBUG("Derrotado");
}

engine::Routine LuchadoresAnimation::MakeASound(float delay, int kind) {
    co_await engine::WaitForSeconds{delay};
    if (!AudioManager::IsAlive()) co_return;
    AudioManager* audio = AudioManager::Instance();
    audio->PlaySFX(kind == 0 ? P_SfxID::Hit_Stomp : kind == 1 ? P_SfxID::Hit_Buttsquash : P_SfxID::Hit_Headbutt, 1.0f);
    switch (m_VisualID) {
        case 0: audio->PlaySFX(P_SfxID::Hit_Lemon, 1.0f); break;
        case 1: audio->PlaySFX(P_SfxID::Hit_Mango, 1.0f); break;
        case 2: audio->PlaySFX(P_SfxID::Hit_Guava, 1.0f); break;
        case 3: audio->PlaySFX(P_SfxID::Hit_Pnple, 1.0f); break;
        default: break;
    }
}

void LuchadoresAnimation::EndSquash() {
    m_SquashETA = 0;
    m_IsSquashed = false;
    ApplyScale(m_CurrentScale);
}

void LuchadoresAnimation::FixedUpdate() {
    // A finished defeat holds its last frame in every scene, so its callback
    // runs once.
    if (!m_Initialized || !m_Animating) return;
    if (engine::SceneManager::GetActiveScene().name == "Gameplay") {
        const LevelManager* level = LevelManager::Instance();
        if (level && level->m_Paused) return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    m_AnimETA += dt;

    if (m_CurAnimationState == AS::DEFEAT) {
        // The multiplier is 1 over the length of the defeat list, so a 2 second defeat has lost
        // half its alpha after 1 second.
        m_AnimColor.a = std::max(0.0f, m_AnimColor.a - dt * m_AnimColorMultiplier);
        if (m_Image) m_Image->SetColor(m_AnimColor);
    }
    if (m_IsSquashed && (m_CurAnimationState == AS::HURT || m_CurAnimationState == AS::DEFEAT)) {
        m_SquashETA += dt * m_AnimHurtMultiplier;
        const float q = m_SquashETA;
        // A parabola that is 0 at q = 0 and q = 1 and peaks at 1 halfway, so the fighter flattens
        // and springs back. At q = 0.25, k = 4 * 0.25 * 0.75 = 0.75, three quarters of the way to
        // m_LuchadorSquashed.
        const float k = 4 * q * (1 - q);
        const engine::Vector3 one{1, 1, 1};
        const engine::Vector3 f{one.x + (m_LuchadorSquashed.x - one.x) * k, one.y + (m_LuchadorSquashed.y - one.y) * k,
                                one.z + (m_LuchadorSquashed.z - one.z) * k};
        ApplyScale(Mul(m_CurrentScale, f));
    }

    const auto* frames = m_CurAnimation ? &m_CurAnimation->m_AnimationFrames : nullptr;
    if (frames && !frames->empty() && m_AnimationFrameIndex < static_cast<int>(frames->size()) &&
        m_AnimETA >= (*frames)[static_cast<size_t>(m_AnimationFrameIndex)].m_FrameTime) {
        // Subtracting instead of zeroing carries the excess into the next frame: a frame of 0.03
        // ended at 0.04 leaves 0.01. At most one frame passes per fixed step.
        m_AnimETA -= (*frames)[static_cast<size_t>(m_AnimationFrameIndex)].m_FrameTime;
        ++m_AnimationFrameIndex;
        if (m_AnimationFrameIndex < static_cast<int>(frames->size())) {
            UpdateSprite();
        } else {
            const AS ended = m_CurAnimationState;
            if (ended == AS::HURT || ended == AS::SLIMED) {
                // This clears m_IsSquashed, so it has to run before the chained calls below, which
                // set the flag again for move 3.
                EndSquash();
                ChangeAnimation(AS::IDLE);
                if (m_AllHurts) {
                    if (m_CurHurtIndex < 2) {
                        ++m_CurHurtIndex;
                        // Passing the stored callback on keeps it alive for the last blow, the
                        // only one for which DelayStep runs it.
                        DoHurt(m_CurHurtIndex, OnDelayEnd, m_RetoSlime);
                    } else {
                        m_CurHurtIndex = 3;
                        if (m_WillBeDefeated) DoDefeated(OnDefeatEnd, OnDelayEnd, 3);
                        else DoHurt(3, OnDelayEnd, m_RetoSlime);
                        // Cleared only after the calls above, which read m_AllHurts to shorten
                        // their wait. With the flag down, the fourth reaction ends without arming
                        // another.
                        m_AllHurts = false;
                    }
                }
            } else if (ended == AS::DEFEAT) {
                EndSquash();
                // All state is settled before the callback, which may start this fighter again;
                // stopping afterwards would freeze whatever it had started.
                m_Animating = false;
                m_WillBeDefeated = false;
                m_AnimationFrameIndex = static_cast<int>(frames->size()) - 1;  // the last frame stays
                if (m_DoSomethingAtDefeatEnd && OnDefeatEnd) {
                    Delegates::VoidVoid cb = OnDefeatEnd;
                    cb();
                }
            } else if (ended == AS::IDLE) {
                m_AnimationFrameIndex = 0;
                UpdateSprite();
            } else if (IsHitMove(ended)) {
                // Idle goes in before the callback, so that a move started there is not
                // overwritten. The callback runs from a copy because a new DoHit replaces OnHitEnd
                // while it is still running.
                ChangeAnimation(AS::IDLE);
                if (m_DoSomethingAtHitEnd && OnHitEnd) {
                    Delegates::VoidVoid cb = OnHitEnd;
                    cb();
                }
            }
        }
    }
    if (m_WaitingAnimChange) DelayStep(dt);
}

void LuchadoresAnimation::DelayStep(float dt) {
    m_ETAAnimChange -= dt;
    if (m_ETAAnimChange > 0) return;
    if (IsReaction(m_ToChangeAfterWaiting)) {
        if (Fx_Manager* fx = Fx_Manager::Instance()) {
            if (whoHit) fx->UsePlayerHurtParticles();
            else if (retoResolved) fx->UseEnemyHurtParticles();
        }
        if (!whoHit) retoResolved = false;
        if (m_HurtParticle) m_HurtParticle->Play(true);
    }
    // Cleared before the callback, because a reaction armed there raises the flag again and must
    // keep it. The next state is copied out for the same reason: arming overwrites
    // m_ToChangeAfterWaiting.
    m_WaitingAnimChange = false;
    const AS next = m_ToChangeAfterWaiting;
    // The first three blows of a chain have m_AllHurts set and an index of 0 to 2, so they stay
    // silent; the fourth reports.
    const bool report = m_DoSomethingAtDelayEnd && OnDelayEnd && (!m_AllHurts || m_CurHurtIndex == 3);
    if (report) {
        // The callback may start a new reaction on this fighter.
        Delegates::VoidVoid cb = OnDelayEnd;
        cb();
    }
    ChangeAnimation(next);
}

// Restarts from frame 0 at the fighter's normal size and in opaque white, so no trace of a fade or
// squash remains. An unknown name falls back to the first list; with no lists, m_CurAnimation
// stays null and frames stop advancing. The pointer leads into the resource's own vector, so it
// holds only while that vector is not reallocated.
void LuchadoresAnimation::ChangeAnimation(AnimationStates state) {
    m_Animating = true;
    ApplyScale(m_CurrentScale);
    const GlobalResources* gr = GlobalResources::Instance();
    m_CurAnimation = nullptr;
    if (gr && !gr->m_LuchadorAnimations.empty()) {
        m_CurAnimation = &gr->m_LuchadorAnimations.front();
        for (const auto& a : gr->m_LuchadorAnimations)
            if (a.m_AnimationName == StateName(state)) {
                m_CurAnimation = &a;
                break;
            }
    }
    m_AnimationFrameIndex = 0;
    m_AnimETA = 0;
    m_AnimColor = {1, 1, 1, 1};
    if (m_Image) m_Image->SetColor(m_AnimColor);
    m_CurAnimationState = state;
    UpdateSprite();
}

void LuchadoresAnimation::BuildSpriteCache() {
    const GlobalResources* gr = GlobalResources::Instance();
    const int campaign = gr ? gr->loadedCampaign() : -1;
    // UpdateSprite calls this at every sprite change, so an unchanged key must return early. A new
    // m_VisualID takes effect at the next sprite change without a call to Initialize.
    if (m_Cache.resources == gr && m_Cache.visualID == m_VisualID && m_Cache.campaign == campaign) return;
    m_Cache.resources = gr;
    m_Cache.visualID = m_VisualID;
    m_Cache.campaign = campaign;
    for (auto& v : m_Cache.frames) v.clear();
    for (auto& v : m_Cache.slimed) v.clear();
    if (!gr) return;
    const std::string n = m_VisualID >= 0 && m_VisualID < static_cast<int>(gr->m_LuchadorNames.size())
                              ? gr->m_LuchadorNames[static_cast<size_t>(m_VisualID)]
                              : std::string();
    const int world = CurrentCampaign();
    for (int s = 0; s < 8; ++s) {
        const GlobalResources::ElementAnimation* list = nullptr;
        for (const auto& a : gr->m_LuchadorAnimations)
            if (a.m_AnimationName == kStateNames[s]) {
                list = &a;
                break;
            }
        // The same fallback as in ChangeAnimation, so the cached row has as many entries as the
        // list being played.
        if (!list && !gr->m_LuchadorAnimations.empty()) list = &gr->m_LuchadorAnimations.front();
        if (!list) continue;
        const AS state = static_cast<AS>(s);
        for (const auto& f : list->m_AnimationFrames) {
            if (state == AS::SLIMED) {
                for (int c = 0; c < 4; ++c)
                    m_Cache.slimed[static_cast<size_t>(c)].push_back(gr->GetSpriteLuchador(n + kSlimePrefix[c] + f.m_FrameID));
            } else if (IsHitMove(state)) {
                // Outside worlds 0..4 the sprite is left as it was.
                m_Cache.frames[static_cast<size_t>(s)].push_back(
                    world >= 0 && world < 5 ? gr->GetSpriteLuchador(n + kWorldPrefix[world] + f.m_FrameID) : nullptr);
            } else {
                m_Cache.frames[static_cast<size_t>(s)].push_back(gr->GetSpriteLuchador(n + f.m_FrameID));
            }
        }
    }
}

// Returns null for an index out of range, such as a slime colour of 4, and for entries stored as
// null, which keep frame numbers in step with the list. UpdateSprite then leaves the current
// sprite in place.
const engine::Sprite* LuchadoresAnimation::CachedSprite(int state, int frame, int slime) const {
    const std::vector<const engine::Sprite*>* v = nullptr;
    if (state == static_cast<int>(AS::SLIMED)) {
        if (slime < 0 || slime > 3) return nullptr;
        v = &m_Cache.slimed[static_cast<size_t>(slime)];
    } else if (state >= 0 && state < 8) {
        v = &m_Cache.frames[static_cast<size_t>(state)];
    }
    if (!v || frame < 0 || frame >= static_cast<int>(v->size())) return nullptr;
    return (*v)[static_cast<size_t>(frame)];
}

void LuchadoresAnimation::UpdateSprite() {
    if (!m_Image) return;
    BuildSpriteCache();
    if (m_CurAnimationState == AS::SLIMED) ENGINE_LOG_DEBUG("RETONUMBER" + std::to_string(m_RetoSlime));
    if (IsHitMove(m_CurAnimationState) && CurrentCampaign() == 2) engine::Log::Info("2");
    if (const engine::Sprite* s = CachedSprite(static_cast<int>(m_CurAnimationState), m_AnimationFrameIndex, m_RetoSlime))
        m_Image->SetSprite(s);
}
