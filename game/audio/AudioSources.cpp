/*
 * Plays music, effects, loops and voice lines on fixed pools of voices. A music track starts all
 * its layers together and makes them heard through sliders, so adding a layer or fading changes
 * volumes without restarting a voice. One track is current; a crossfade names the next one, and
 * FadeProcess makes it current when it is done. Effects and voice lines book a voice when they
 * start and get it freed by the manager's tick, while a loop holds its voice until stopped.
 * Initialize comes first, since it hands the tracks their clips.
 */
#include "game/audio/AudioSources.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/foundation/LanguageManager.h"

namespace {
// Shortest text that reads back as the same float ("30", "57.21").
std::string Num(float v) {
    std::array<char, 32> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), r.ptr);
}

template <class Id>
size_t Index(Id id) {
    // A negative id turns into a huge index, so the callers' one test against the array size
    // catches it as well.
    return static_cast<size_t>(static_cast<std::int32_t>(id));
}
}  // namespace

// ---- MusicTracks ----------------------------------------------------------

void AudioSources::MusicTracks::Initialize(bool ignorePause) {
    m_MusicVolumeSliders.assign(m_MusicSource.size(), 0.f);
    for (engine::AudioSource* v : m_MusicSource)
        if (v) v->SetIgnoreListenerPause(ignorePause);
}

// The volume of a layer is track maximum times player volume times slider: 0.8 * 0.5 * 1 gives
// 0.4. The slider is held to 0..1 here, so what is stored in it may lie outside. A layer without a
// slider is silent.
float AudioSources::MusicTracks::GetVolumeForLayer(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= m_MusicVolumeSliders.size()) return 0.f;
    return m_MaxVolume * m_PlayerVolume * std::clamp(m_MusicVolumeSliders[static_cast<size_t>(layer)], 0.f, 1.f);
}

// Goes through the sliders again, so a layer that is not raised stays silent and a running fade
// keeps its level.
void AudioSources::MusicTracks::SetPlayerVolume(float v) {
    m_PlayerVolume = std::clamp(v, 0.f, 1.f);
    for (size_t k = 0; k < m_MusicSource.size(); ++k) ApplySlider(k);
}

void AudioSources::MusicTracks::ApplySlider(size_t k) {
    if (engine::AudioSource* v = Voice(k)) v->SetVolume(GetVolumeForLayer(static_cast<int>(k)));
}

// Starts every layer, also the ones above the chosen one, which run along at volume 0 so that
// PlayNextLayer can bring them in without a restart. With three layers and layer 1 the sliders
// become 1, 1, 0. With startMuted they are all 0, yet m_CurrentLayer is still 1, which tells the
// fade to raise layers 0 and 1 and leave 2.
void AudioSources::MusicTracks::PlayFromLayer(int layer, bool startMuted) {
    if (m_MusicVolumeSliders.size() != m_MusicSource.size()) m_MusicVolumeSliders.resize(m_MusicSource.size(), 0.f);
    layer = std::clamp(layer, 0, LastLayer());
    for (size_t k = 0; k < m_MusicSource.size(); ++k) {
        m_MusicVolumeSliders[k] = startMuted || static_cast<int>(k) > layer ? 0.f : 1.f;
        ApplySlider(k);
    }
    // The volumes are set before the start, so no voice is heard at the level of its last use.
    engine::AudioSource::PlayTogether(m_MusicSource);
    m_CurrentLayer = layer;
}

void AudioSources::MusicTracks::PlayAgain(bool fromLayer0) {
    if (fromLayer0) PlayFromLayer(0, false);
    for (engine::AudioSource* v : m_MusicSource)
        if (v) v->Stop();
    engine::AudioSource::PlayTogether(m_MusicSource);
}

// Only raises a volume: the layer's voice has been running since PlayFromLayer. The slider is set
// as well, because the next ApplySlider would silence the layer again otherwise.
void AudioSources::MusicTracks::PlayNextLayer() {
    if (m_CurrentLayer >= LastLayer()) return;
    ++m_CurrentLayer;
    const size_t k = static_cast<size_t>(m_CurrentLayer);
    if (k < m_MusicVolumeSliders.size()) m_MusicVolumeSliders[k] = 1.f;
    if (engine::AudioSource* v = Voice(k)) v->SetVolume(m_MaxVolume * m_PlayerVolume);
}

void AudioSources::MusicTracks::ReturnToPreviousLayer() {
    if (m_CurrentLayer <= 0) return;
    const size_t k = static_cast<size_t>(m_CurrentLayer);
    if (k < m_MusicVolumeSliders.size()) m_MusicVolumeSliders[k] = 0.f;
    if (engine::AudioSource* v = Voice(k)) v->SetVolume(0.f);
    --m_CurrentLayer;
}

void AudioSources::MusicTracks::SetTimeSamples(int n) { engine::AudioSource::SetTimeSamplesTogether(m_MusicSource, n); }

void AudioSources::MusicTracks::StopAll() {
    m_CurrentLayer = 0;
    for (engine::AudioSource* v : m_MusicSource)
        if (v) v->Stop();
    std::fill(m_MusicVolumeSliders.begin(), m_MusicVolumeSliders.end(), 0.f);
}

void AudioSources::MusicTracks::SetMute(bool mute) {
    for (engine::AudioSource* v : m_MusicSource)
        if (v) v->SetMute(mute);
}

void AudioSources::MusicTracks::SetPitch(float pitch) {
    for (engine::AudioSource* v : m_MusicSource)
        if (v) v->SetPitch(pitch);
}

// Sets the layers up to m_CurrentLayer to v and the ones above to 0, so fading a track in brings
// up just the layers that belong to its current level.
void AudioSources::MusicTracks::SetVolumeSliders(float v) {
    if (m_MusicVolumeSliders.size() != m_MusicSource.size()) m_MusicVolumeSliders.resize(m_MusicSource.size(), 0.f);
    for (size_t k = 0; k < m_MusicVolumeSliders.size(); ++k) {
        m_MusicVolumeSliders[k] = static_cast<int>(k) > m_CurrentLayer ? 0.f : v;
        ApplySlider(k);
    }
}

int AudioSources::MusicTracks::GetTimeSample() const {
    const engine::AudioSource* v = Voice(0);
    return v ? v->timeSamples() : 0;
}

float AudioSources::MusicTracks::GetTrackTime() const {
    const engine::AudioSource* v = Voice(0);
    return v ? v->time() : 0.f;
}

float AudioSources::MusicTracks::GetTrackLength() const {
    const engine::AudioSource* v = Voice(0);
    return v && v->clip() ? v->clip()->length() : 0.f;
}

// ---- AudioSources ---------------------------------------------------------

void AudioSources::Awake() { _instance = this; }

// A newer component may have taken over the instance in its Awake, and that one must stay
// registered.
void AudioSources::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Null for None and for ids beyond the tracks; callers rely on this instead of checking ids
// themselves. The pointer goes into m_MusicTracks, so it holds only until that array is resized.
AudioSources::MusicTracks* AudioSources::Track(MusicID id) {
    const size_t i = Index(id);
    return id != MusicID::None && i < m_MusicTracks.size() ? &m_MusicTracks[i] : nullptr;
}

const AudioSources::MusicTracks* AudioSources::Track(MusicID id) const {
    const size_t i = Index(id);
    return id != MusicID::None && i < m_MusicTracks.size() ? &m_MusicTracks[i] : nullptr;
}

void AudioSources::SizeBookkeeping() {
    // Pools are scene data; the books follow them without reallocating once sized.
    if (m_SFX_Available.size() != m_SFX_Source.size()) m_SFX_Available.resize(m_SFX_Source.size(), true);
    if (m_SFX_PlayingID.size() != m_SFX_Source.size()) m_SFX_PlayingID.resize(m_SFX_Source.size(), P_SfxID::None);
    if (m_LoopSFX_PlayingID.size() != m_SFX_LoopSource.size()) m_LoopSFX_PlayingID.resize(m_SFX_LoopSource.size(), P_LoopID::None);
    if (m_SFXLang_Available.size() != m_SFX_LangSource.size()) m_SFXLang_Available.resize(m_SFX_LangSource.size(), true);
    if (m_SFXLang_PlayingID.size() != m_SFX_LangSource.size()) m_SFXLang_PlayingID.resize(m_SFX_LangSource.size(), P_VoiceID::None);
}

// Hands the tracks their clips and volumes, then puts everything at rest: music stopped and
// unmuted, all voices free. That last part runs even after one of the warnings.
void AudioSources::Initialize() {
    if (m_Music.empty()) {
        engine::Log::Warning("There are no clips on the Music array! Failure to initialize.");
    } else if (m_MusicTracks.size() < 3) {
        engine::Log::Warning("There must be the same number of sources as music tracks! Failure to initialize.");
    } else {
        for (size_t i = 0; i < m_Music.size() && i < m_MusicTracks.size(); ++i) {
            const AudioUnit& unit = m_Music[i];
            MusicTracks& track = m_MusicTracks[i];
            track.Initialize(unit.m_ignoreListenerPause);
            track.SetMaxVolume(m_MasterMusicVolume * unit.m_Volume);
            // With several clips, clip j belongs to layer j; a null clip leaves that layer without
            // sound while the others play.
            if (unit.m_MultipleClips) {
                for (size_t j = 0; j < track.m_MusicSource.size() && j < unit.m_Clips.size(); ++j)
                    if (track.m_MusicSource[j]) track.m_MusicSource[j]->SetClip(unit.m_Clips[j]);
            } else if (!track.m_MusicSource.empty() && track.m_MusicSource[0]) {
                track.m_MusicSource[0]->SetClip(unit.m_Clip);
            }
        }
    }
    MusicSourcesStop();
    MusicSourcesMute(false);
    SizeBookkeeping();
    std::fill(m_SFX_Available.begin(), m_SFX_Available.end(), true);
    std::fill(m_SFX_PlayingID.begin(), m_SFX_PlayingID.end(), P_SfxID::None);
    std::fill(m_LoopSFX_PlayingID.begin(), m_LoopSFX_PlayingID.end(), P_LoopID::None);
    std::fill(m_SFXLang_Available.begin(), m_SFXLang_Available.end(), true);
    std::fill(m_SFXLang_PlayingID.begin(), m_SFXLang_PlayingID.end(), P_VoiceID::None);
}

// ---- Music ------------------------------------------------------------------

void AudioSources::ScheduleEndCheck(MusicID id, MusicSwitchType type) {
    // Any switch makes checks still waiting out of date, even when the new track loops and gets
    // none of its own.
    ++m_RoutineToken;
    MusicTracks* track = Track(id);
    if (!track || track->m_IsLoop) return;
    const float wait = GetTimeToWaitForMusicEnd(id, type);
    StartRoutine(MusicEndCheck(m_RoutineToken, wait));
}

engine::Routine AudioSources::MusicEndCheck(std::uint8_t token, float wait) {
    // Music runs on the wall clock, not on the game's time scale.
    co_await engine::WaitForSecondsRealtime{wait};
    // An outdated token means another track has started or the music was stopped meanwhile; None
    // means the track was faded out, which leaves the token alone.
    if (token != m_RoutineToken || m_CurrentActiveMusicSource == MusicID::None) co_return;
    if (AudioManager* manager = AudioManager::TryInstance()) manager->MusicHasEnded(m_CurrentActiveMusicSource);
}

// Seconds until the follower should start: what is left of the pass now playing, plus the
// remaining rounds, less the margin c, the track's own fade D and its offset O. For L 10, R 1, c
// 0.29, D 0.3 and O 0 a track started from the top waits 10 - 0.29 - 0.3 = 9.41 s.
float AudioSources::GetTimeToWaitForMusicEnd(MusicID id, MusicSwitchType type) {
    const MusicTracks* track = Track(id);
    if (!track) return 0.f;
    const float L = track->GetTrackLength();
    const float t = track->GetTrackTime();
    const float R = static_cast<float>(track->m_Rounds);
    const float D = track->m_FadeDuration;
    const float O = track->m_FadeOffset;
    const float c = m_MusicCompletionOffset;
    switch (type) {
        case MusicSwitchType::None:
            ENGINE_LOG_DEBUG("The track " + std::string(ToString(id)) + " has a main clip length of " + Num(L) + ", and does " +
                            std::to_string(track->m_Rounds) + " with a fade duration of " + Num(D) + " and an offset of " + Num(O));
            return (L - c) + L * (R - 1) - D - O;
        case MusicSwitchType::Crossfade_Standard:
            return (L - c) + L * (R - 1) - D - O;
        case MusicSwitchType::Crossfade_Offset_Type1:
            // Entered at t: from 4 s into the same example the wait is 10 - 4 - 0.29 - 0.3 = 5.41
            // s.
            return (L - t - c) + L * (R - 1) - D - O;
        case MusicSwitchType::Crossfade_Offset_Type2:
            // Entered inside the end margin, so the pass now playing is not counted as a round and
            // L is added R times. At t 9.8 the wait is 10 - 9.8 - 0.29 + 10 - 0.3 = 9.61 s; with R
            // - 1 it would be negative.
            return (L - t - c) + L * R - D - O;
    }
    return 0.f;
}

void AudioSources::CancelFade(MusicID keep) {
    if (!m_IsInFade) return;
    // A plain switch takes over from a running fade; left alone the fade
    // would raise its own target on top of the new track and then claim to be
    // the current one.
    StopRoutine(m_FadeRoutine);
    m_FadeRoutine = 0;
    // The track being faded to is stopped unless it is the one about to play, which PlayFromLayer
    // sets up anew. In a crossfade the outgoing track is still the current one, and
    // MusicSourcesPlay stops it.
    if (m_NextCurrentActiveMusicSource != keep)
        if (MusicTracks* next = Track(m_NextCurrentActiveMusicSource)) next->StopAll();
    m_IsInFade = false;
    m_UsingFadeIn = false;
    m_UsingFadeOut = false;
    m_CurFadeETA = 0;
}

void AudioSources::MusicSourcesPlay(MusicID id, int initialLayer) {
    MusicTracks* track = Track(id);
    if (!track) return;
    CancelFade(id);
    // Stopped before the start, not after: when id is already the current track this restarts it,
    // and the other order would silence it.
    if (MusicTracks* current = Track(m_CurrentActiveMusicSource)) current->StopAll();
    track->PlayFromLayer(initialLayer, false);
    m_CurrentActiveMusicSource = id;
    ScheduleEndCheck(id, MusicSwitchType::None);
}

// The two using flags and m_FadeDuration must be set before this, since FadeProcess reads them as
// it runs. m_CurFadeETA counts the time already spent, up from 0.
void AudioSources::StartFade(MusicID from, MusicID to) {
    m_IsInFade = true;
    m_CurFadeETA = 0;
    m_NextCurrentActiveMusicSource = to;
    m_FadeRoutine = StartRoutine(FadeProcess(from, to));
}

// The old track is cut at once and the new one is made current right away, so the fade has nothing
// to lower. It runs for whatever m_FadeDuration holds, the value of the last crossfade or the
// initial one.
void AudioSources::MusicSourcesPlayWithFade(MusicID id, int initialLayer) {
    MusicTracks* track = Track(id);
    if (!track || m_IsInFade) return;
    if (MusicTracks* current = Track(m_CurrentActiveMusicSource)) current->StopAll();
    track->PlayFromLayer(initialLayer, true);
    m_CurrentActiveMusicSource = id;
    ScheduleEndCheck(id, MusicSwitchType::None);
    m_UsingFadeIn = true;
    m_UsingFadeOut = false;
    StartFade(MusicID::None, id);
}

// With None as target FadeProcess ends with no track current. The voices are turned down, not
// stopped.
void AudioSources::MusicSourcesStopWithFade(MusicID id) {
    if (!Track(id) || m_IsInFade) return;
    m_UsingFadeIn = false;
    m_UsingFadeOut = true;
    StartFade(m_CurrentActiveMusicSource, MusicID::None);
}

void AudioSources::MusicSourcesPlayFadeNoSync(MusicID id, bool useFadeIn, bool useFadeOut, int initialLayer, float fadeDuration) {
    MusicTracks* track = Track(id);
    if (!track) return;
    if (!useFadeIn && !useFadeOut) {
        MusicSourcesPlay(id, initialLayer);
        return;
    }
    // A second fade would overwrite the flags and target the running one works with, so the
    // request is dropped.
    if (m_IsInFade) return;
    m_UsingFadeIn = useFadeIn;
    m_UsingFadeOut = useFadeOut;
    track->PlayFromLayer(initialLayer, useFadeIn);
    m_NextCurrentActiveMusicSource = id;
    ScheduleEndCheck(id, MusicSwitchType::Crossfade_Standard);
    m_FadeDuration = fadeDuration;
    StartFade(m_CurrentActiveMusicSource, id);
}

void AudioSources::MusicSourcesPlayFadeWithSync(MusicID id, bool useFadeIn, bool useFadeOut, int initialLayer, float fadeDuration) {
    MusicTracks* track = Track(id);
    if (!track) return;
    if (!useFadeIn && !useFadeOut) {
        MusicSourcesPlay(id, 0);
        return;
    }
    MusicTracks* current = Track(m_CurrentActiveMusicSource);
    if (!current) {
        // With nothing to line up with, a plain crossfade of one second is used.
        MusicSourcesPlayFadeNoSync(id, useFadeIn, useFadeOut, initialLayer, 1.0f);
        return;
    }
    if (m_IsInFade) return;
    m_UsingFadeIn = useFadeIn;
    m_UsingFadeOut = useFadeOut;
    const int position = current->GetTimeSample();
    track->PlayFromLayer(initialLayer, useFadeIn);
    track->SetTimeSamples(position);
    m_NextCurrentActiveMusicSource = id;
    const bool beforeMargin = track->GetTrackTime() < track->GetTrackLength() - m_MusicCompletionOffset;
    ScheduleEndCheck(id, beforeMargin ? MusicSwitchType::Crossfade_Offset_Type1 : MusicSwitchType::Crossfade_Offset_Type2);
    m_FadeDuration = fadeDuration;
    StartFade(m_CurrentActiveMusicSource, id);
}

// Moves the sliders in a straight line over m_FadeDuration: 0.15 s into a 0.3 s fade k is 0.5, so
// with both flags on both tracks stand at half their volume. A side whose flag is off keeps its
// level until the end, where both are set to their final values.
engine::Routine AudioSources::FadeProcess(MusicID from, MusicID to) {
    while (m_CurFadeETA < m_FadeDuration) {
        const float k = m_CurFadeETA / m_FadeDuration;
        if (m_UsingFadeOut)
            if (MusicTracks* f = Track(from)) f->SetVolumeSliders(1.f - k);
        if (m_UsingFadeIn)
            if (MusicTracks* t = Track(to)) t->SetVolumeSliders(k);
        // Real frame time: a fade keeps pace with the music while the game's
        // time scale is held at 0 behind an advert.
        m_CurFadeETA += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    // First down, then up: if both are the same track it ends audible. The outgoing voices keep
    // running at volume 0.
    if (MusicTracks* f = Track(from)) f->SetVolumeSliders(0.f);
    if (MusicTracks* t = Track(to)) t->SetVolumeSliders(1.f);
    // In a crossfade, layer changes reach the new track only from here on.
    m_CurrentActiveMusicSource = to;
    m_IsInFade = false;
    m_UsingFadeIn = false;
    m_UsingFadeOut = false;
    m_CurFadeETA = 0;
    m_FadeRoutine = 0;
}

void AudioSources::MusicSourcesStop() {
    for (MusicTracks& t : m_MusicTracks) t.StopAll();
    // Drops a waiting end check, which would otherwise start the follower of a stopped track.
    ++m_RoutineToken;
}

void AudioSources::MusicSourcesMute(bool mute) {
    for (MusicTracks& t : m_MusicTracks) t.SetMute(mute);
}

void AudioSources::MusicSourcesPlayNextLayer() {
    if (MusicTracks* t = Track(m_CurrentActiveMusicSource)) t->PlayNextLayer();
}

void AudioSources::MusicSourcesReturnToPreviousLayer() {
    if (MusicTracks* t = Track(m_CurrentActiveMusicSource)) t->ReturnToPreviousLayer();
}

// During a fade the target is reported, so None already while fading to silence.
MusicID AudioSources::GetCurrentMusicID() const { return m_IsInFade ? m_NextCurrentActiveMusicSource : m_CurrentActiveMusicSource; }

void AudioSources::MusicVolume(float v) {
    m_MasterMusicVolume = v;
    for (size_t i = 0; i < m_Music.size() && i < m_MusicTracks.size(); ++i) m_MusicTracks[i].SetVolumeSliders(v);
}

// Rises from 0 to 1 over a fade; a duration of 0 counts as finished instead of being divided by.
float AudioSources::GetFadeLerpValue() const { return m_FadeDuration > 0 ? m_CurFadeETA / m_FadeDuration : 1.f; }

float AudioSources::GetMainClipLength() const {
    const MusicTracks* t = Track(m_CurrentActiveMusicSource);
    return t ? t->GetTrackLength() : 0.f;
}

float AudioSources::GetNewMainClipLength() const {
    const MusicTracks* t = Track(m_NextCurrentActiveMusicSource);
    return t ? t->GetTrackLength() : 0.f;
}

float AudioSources::GetMainMusicTime() const { return GetMainClipLength() - m_MusicCompletionOffset; }
float AudioSources::GetNewMainMusicTime() const { return GetNewMainClipLength() - m_MusicCompletionOffset; }

float AudioSources::GetNewMainMusicTimeWithOffset() const {
    const MusicTracks* t = Track(m_NextCurrentActiveMusicSource);
    return t ? t->GetTrackLength() - t->GetTrackTime() - m_MusicCompletionOffset : -m_MusicCompletionOffset;
}

// ---- Effects ---------------------------------------------------------------

int AudioSources::GetFreeSFXID() {
    SizeBookkeeping();
    for (size_t i = 0; i < m_SFX_Available.size(); ++i)
        if (m_SFX_Available[i]) return static_cast<int>(i);
    return -1;
}

bool AudioSources::IsPlayingSFXID(P_SfxID id) const {
    return std::find(m_SFX_PlayingID.begin(), m_SFX_PlayingID.end(), id) != m_SFX_PlayingID.end();
}

// An effect that finds no free voice is dropped; no playing voice is cut off for it.
void AudioSources::SfxPlay(P_SfxID id, float pitch) {
    if (id == P_SfxID::None || Index(id) >= m_Sfx.size()) return;
    AudioUnit& unit = m_Sfx[Index(id)];
    // The match's effects come with just a path and are read on first play. The path is cleared
    // even if the load fails, so the file is not tried again on every play.
    if (!unit.m_Clip && !unit.m_ClipFile.empty()) {
        unit.m_Clip = engine::AudioClip::Load(unit.m_ClipFile);
        unit.m_ClipFile.clear();
    }
    const int free = GetFreeSFXID();
    if (free < 0) return;
    // The books are asked, not the voice, so a unique effect can sound again only after the tick
    // has cleared its last entry.
    if (unit.m_UniqueID && IsPlayingSFXID(id)) return;
    std::shared_ptr<engine::AudioClip> clip = unit.m_Clip;
    if (unit.m_MultipleClips)
        clip = unit.m_Clips.empty() ? nullptr : unit.m_Clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(unit.m_Clips.size())))];
    const size_t v = static_cast<size_t>(free);
    engine::AudioSource* voice = m_SFX_Source[v];
    if (voice) {
        voice->SetClip(std::move(clip));
        voice->SetIgnoreListenerPause(unit.m_ignoreListenerPause);
        voice->SetPitch(pitch);
        voice->SetVolume(unit.m_Volume * m_MasterSfxVolume * m_PlayerEffectsVolume);
        voice->Play();
    }
    m_SFX_PlayingID[v] = id;
    m_SFX_Available[v] = false;
}

void AudioSources::SfxOnTick() {
    SizeBookkeeping();
    for (size_t i = 0; i < m_SFX_Source.size(); ++i) {
        if (m_SFX_Available[i]) continue;
        if (m_SFX_Source[i] && m_SFX_Source[i]->isPlaying()) continue;
        m_SFX_Available[i] = true;
        m_SFX_PlayingID[i] = P_SfxID::None;
    }
}

void AudioSources::SfxSourcesMute(bool mute) {
    for (engine::AudioSource* v : m_SFX_Source)
        if (v) v->SetMute(mute);
}

// ---- Loops -------------------------------------------------------------------

int AudioSources::GetFreeLoopSFXID() {
    SizeBookkeeping();
    for (size_t i = 0; i < m_LoopSFX_PlayingID.size(); ++i)
        if (m_LoopSFX_PlayingID[i] == P_LoopID::None) return static_cast<int>(i);
    return -1;
}

int AudioSources::GetStopLoopSFXID(P_LoopID id) {
    SizeBookkeeping();
    for (size_t i = 0; i < m_LoopSFX_PlayingID.size(); ++i)
        if (m_LoopSFX_PlayingID[i] == id) return static_cast<int>(i);
    return -1;
}

// The same loop played twice takes two voices, and LoopSfxStop then frees one per call. No tick
// frees loops, so each one started has to be stopped.
void AudioSources::LoopSfxPlay(P_LoopID id) {
    if (id == P_LoopID::None || Index(id) >= m_SfxLoop.size()) return;
    const int free = GetFreeLoopSFXID();
    if (free < 0) return;
    const AudioUnit& unit = m_SfxLoop[Index(id)];
    const size_t v = static_cast<size_t>(free);
    if (engine::AudioSource* voice = m_SFX_LoopSource[v]) {
        voice->Stop();
        voice->SetClip(unit.m_Clip);
        voice->SetIgnoreListenerPause(unit.m_ignoreListenerPause);
        voice->SetVolume(m_MasterSfxLoopVolume * unit.m_Volume * m_PlayerEffectsVolume);
        voice->Play();
    }
    m_LoopSFX_PlayingID[v] = id;
}

void AudioSources::LoopSfxStop(P_LoopID id) {
    if (id == P_LoopID::None) return;
    const int i = GetStopLoopSFXID(id);
    if (i < 0) return;
    if (engine::AudioSource* voice = m_SFX_LoopSource[static_cast<size_t>(i)]) voice->Stop();
    m_LoopSFX_PlayingID[static_cast<size_t>(i)] = P_LoopID::None;
}

void AudioSources::LoopSFXStopAll() {
    SizeBookkeeping();
    for (size_t i = 0; i < m_SFX_LoopSource.size(); ++i) {
        if (m_SFX_LoopSource[i]) m_SFX_LoopSource[i]->Stop();
        m_LoopSFX_PlayingID[i] = P_LoopID::None;
    }
}

void AudioSources::LoopSfxSourcesMute(bool mute) {
    for (engine::AudioSource* v : m_SFX_LoopSource)
        if (v) v->SetMute(mute);
}

// ---- Voice lines -------------------------------------------------------------

int AudioSources::GetFreeLangSFXID() {
    SizeBookkeeping();
    for (size_t i = 0; i < m_SFXLang_Available.size(); ++i)
        if (m_SFXLang_Available[i]) return static_cast<int>(i);
    return -1;
}

void AudioSources::SfxLangPlay(P_VoiceID id, float /*pitch: lines always play at their own pitch*/) {
    if (id == P_VoiceID::None || Index(id) >= m_SfxLang.size()) return;
    const int free = GetFreeLangSFXID();
    if (free < 0) return;
    const AudioUnit& unit = m_SfxLang[Index(id)];
    // The selected language is the index into the unit's clips, so these must be in the order of
    // SelectedLang's values. Without a LanguageManager entry 0 is used.
    const size_t lang = static_cast<size_t>(LanguageManager::Instance() ? static_cast<int>(LanguageManager::Instance()->SelectedLang) : 0);
    const size_t v = static_cast<size_t>(free);
    if (engine::AudioSource* voice = m_SFX_LangSource[v]) {
        voice->SetClip(lang < unit.m_Clips.size() ? unit.m_Clips[lang] : nullptr);
        voice->SetPitch(1.0f);
        voice->SetVolume(unit.m_Volume * m_MasterSfxLangVolume * m_PlayerEffectsVolume);
        voice->SetIgnoreListenerPause(unit.m_ignoreListenerPause);
        voice->Play();
    }
    m_SFXLang_PlayingID[v] = id;
    m_SFXLang_Available[v] = false;
}

void AudioSources::SfxLangOnTick() {
    SizeBookkeeping();
    for (size_t i = 0; i < m_SFX_LangSource.size(); ++i) {
        if (m_SFXLang_Available[i]) continue;
        if (m_SFX_LangSource[i] && m_SFX_LangSource[i]->isPlaying()) continue;
        m_SFXLang_Available[i] = true;
        m_SFXLang_PlayingID[i] = P_VoiceID::None;
    }
}

void AudioSources::SfxLangSourcesMute(bool mute) {
    for (engine::AudioSource* v : m_SFX_LangSource)
        if (v) v->SetMute(mute);
}

// ---- The player's volumes ----------------------------------------------------

void AudioSources::SetPlayerVolumes(float music, float effects) {
    m_PlayerMusicVolume = std::clamp(music, 0.f, 1.f);
    m_PlayerEffectsVolume = std::clamp(effects, 0.f, 1.f);
    for (MusicTracks& t : m_MusicTracks) t.SetPlayerVolume(m_PlayerMusicVolume);
    SizeBookkeeping();
    // Voices already sounding follow at once; the crowd's loop lasts the whole match.
    for (size_t i = 0; i < m_SFX_Source.size(); ++i)
        if (m_SFX_Source[i] && m_SFX_PlayingID[i] != P_SfxID::None && Index(m_SFX_PlayingID[i]) < m_Sfx.size())
            m_SFX_Source[i]->SetVolume(m_Sfx[Index(m_SFX_PlayingID[i])].m_Volume * m_MasterSfxVolume * m_PlayerEffectsVolume);
    // A crowd loop at 1.0 with a loop master of 0.2 and effects at 0.5 is set to 0.1.
    for (size_t i = 0; i < m_SFX_LoopSource.size(); ++i)
        if (m_SFX_LoopSource[i] && m_LoopSFX_PlayingID[i] != P_LoopID::None && Index(m_LoopSFX_PlayingID[i]) < m_SfxLoop.size())
            m_SFX_LoopSource[i]->SetVolume(m_MasterSfxLoopVolume * m_SfxLoop[Index(m_LoopSFX_PlayingID[i])].m_Volume *
                                           m_PlayerEffectsVolume);
    for (size_t i = 0; i < m_SFX_LangSource.size(); ++i)
        if (m_SFX_LangSource[i] && m_SFXLang_PlayingID[i] != P_VoiceID::None &&
            Index(m_SFXLang_PlayingID[i]) < m_SfxLang.size())
            m_SFX_LangSource[i]->SetVolume(m_SfxLang[Index(m_SFXLang_PlayingID[i])].m_Volume * m_MasterSfxLangVolume *
                                           m_PlayerEffectsVolume);
}
