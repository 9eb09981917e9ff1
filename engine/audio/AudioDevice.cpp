/*
 * Owns the process's one output device and context, kept in a single lazily built state record
 * together with the listener settings and the lists of live voices and clips. Open and
 * OpenLoopback share one attempt flag and both finish in StartContext; Close tears everything down
 * and permits a fresh attempt. Once opening has failed or the device is lost, IsAvailable answers
 * false, and rendering and batching do nothing. Voices and clips enter the lists through the
 * register functions, which is how teardown and the listener pause reach them.
 */
#include "engine/audio/AudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set by the first attempt, successful or not, so a machine without a device is not probed
    // again for each new voice.
    bool tried = false;
    bool failed = false;
    // Stays set until Close. The handles are kept meanwhile, so Close can still free them.
    bool lost = false;
    bool canDetectLoss = false;
    bool canDefer = false;
    bool loopback = false;
    int batchDepth = 0;
    // Survives Close: an atexit registration cannot be withdrawn, and reopening must not add a
    // second.
    bool exitHook = false;
    std::string name;
    int frequency = 0;
    // Set before the device opens, applied when it does.
    float listenerGain = 1;
    bool listenerPaused = false;
    // Not owned: a voice adds itself on construction and removes itself on destruction.
    std::vector<AudioSource*> sources;
    std::vector<AudioClip*> clips;
};

// Never destroyed: voices and clips held in statics may unregister after
// the usual static teardown has begun.
DeviceState& State() {
    static DeviceState* s = new DeviceState;
    return *s;
}

void CloseAtExit() { AudioDevice::Close(); }

}  // namespace

namespace audio_backend {
std::vector<AudioSource*>& Sources() { return State().sources; }
std::vector<AudioClip*>& Clips() { return State().clips; }
void Register(AudioSource* s) { State().sources.push_back(s); }
void Unregister(AudioSource* s) { std::erase(State().sources, s); }
void Register(AudioClip* c) { State().clips.push_back(c); }
void Unregister(AudioClip* c) { std::erase(State().clips, c); }
bool ListenerPaused() { return State().listenerPaused; }

// Frees the library objects but leaves voices and clips registered, with their ids zeroed so that
// later calls and destructors skip the library. Clip buffers go last, because the library refuses
// to delete a buffer still attached to a source.
void ReleaseAll() {
    DeviceState& s = State();
    for (AudioSource* src : s.sources) {
        if (src->m_Stream) src->m_Stream->Release();
        if (src->m_Source) {
            alSourceStop(src->m_Source);
            alSourcei(src->m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &src->m_Source);
            src->m_Source = 0;
        }
    }
    for (AudioClip* clip : s.clips) {
        if (clip->m_Buffer) {
            alDeleteBuffers(1, &clip->m_Buffer);
            clip->m_Buffer = 0;
        }
    }
}
}  // namespace audio_backend

bool AudioDevice::Open() {
    DeviceState& s = State();
    if (s.tried) return IsAvailable();
    s.tried = true;
    s.device = alcOpenDevice(nullptr);
    if (!s.device) {
        s.failed = true;
        Log::Warning("Audio: no output device could be opened; the game goes on silent");
        return false;
    }
    const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    return StartContext(attrs);
}

// Refuses after any earlier attempt, even a failed one, until Close clears the flag.
bool AudioDevice::OpenLoopback(int frequency) {
    DeviceState& s = State();
    if (s.tried) return false;
    s.tried = true;
    s.device = alcLoopbackOpenDeviceSOFT(nullptr);
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, frequency,
                            ALC_MAX_AUXILIARY_SENDS, 0, 0};
    if (!s.device || alcIsRenderFormatSupportedSOFT(s.device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        if (s.device) alcCloseDevice(s.device);
        s.device = nullptr;
        s.failed = true;
        Log::Warning("Audio: the loopback output could not be opened");
        return false;
    }
    s.loopback = true;
    AudioStreamer::SetManual(true);
    return StartContext(attrs);
}

bool AudioDevice::Render(std::span<float> stereo) {
    DeviceState& s = State();
    if (!s.loopback || !IsAvailable()) return false;
    // Two floats make one frame: a span of 960 floats asks for 480 frames.
    alcRenderSamplesSOFT(s.device, stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
    return true;
}

// Every attribute list asks for no effect sends: the game uses no reverb or
// other effects, and the library reserves each of its voices' sends up front.
bool AudioDevice::StartContext(const int* attributes) {
    DeviceState& s = State();
    s.context = alcCreateContext(s.device, attributes);
    // The context must go before its device. Nulling both handles keeps a later Close from freeing
    // them again.
    if (!s.context || alcMakeContextCurrent(s.context) != ALC_TRUE) {
        if (s.context) alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        s.failed = true;
        Log::Warning("Audio: the output device would not start; the game goes on silent");
        return false;
    }
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, s.listenerGain);
    s.canDetectLoss = alcIsExtensionPresent(s.device, "ALC_EXT_disconnect") == ALC_TRUE;
    // Asked of the current context, unlike the device query above, so it has to follow
    // alcMakeContextCurrent.
    s.canDefer = alIsExtensionPresent("AL_SOFT_deferred_updates") == AL_TRUE;
    const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
    s.name = name ? name : "";
    ALCint freq = 0;
    alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &freq);
    s.frequency = freq;
    if (!s.exitHook) {
        // The library complains about devices left open at exit.
        s.exitHook = true;
        std::atexit(CloseAtExit);
    }
    Log::Info("Audio: output \"" + s.name + "\" at " + std::to_string(s.frequency) + " Hz");
    return true;
}

void AudioDevice::Close() {
    DeviceState& s = State();
    // No refill may run while the buffers go.
    AudioStreamer::Shutdown();
    AudioStreamer::SetManual(false);
    AudioStreamer::Halt(false);
    if (s.device) {
        // Runs while the context is still current, since source and buffer calls act on the
        // current context.
        audio_backend::ReleaseAll();
        alcMakeContextCurrent(nullptr);
        if (s.context) alcDestroyContext(s.context);
        alcCloseDevice(s.device);
    }
    s.device = nullptr;
    s.context = nullptr;
    s.tried = false;
    s.failed = false;
    s.lost = false;
    s.loopback = false;
    s.batchDepth = 0;
    s.name.clear();
    s.frequency = 0;
    s.listenerGain = 1;
    s.listenerPaused = false;
    AudioClip::ClearCache();
}

bool AudioDevice::IsAvailable() {
    const DeviceState& s = State();
    return s.device && s.context && !s.failed && !s.lost;
}

void AudioDevice::Poll() {
    DeviceState& s = State();
    if (!s.device || s.lost || !s.canDetectLoss) return;
    // Starts as connected, so a query that writes nothing is not taken for a loss.
    ALCint connected = 1;
    alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
    if (!connected) {
        s.lost = true;
        AudioStreamer::Halt(true);
        Log::Warning("Audio: the output device was lost; the game goes on silent");
    }
}

std::string AudioDevice::DeviceName() { return State().name; }
int AudioDevice::OutputFrequency() { return State().frequency; }

// Batches nest: with two alive the depth goes 0, 1, 2, 1, 0, and the library is called only on
// leaving and on returning to 0. m_Active records whether this batch was counted, so the
// destructor takes back just what the constructor added.
AudioDevice::Batch::Batch() : m_Active(IsAvailable() && State().canDefer) {
    if (m_Active && State().batchDepth++ == 0) alDeferUpdatesSOFT();
}

AudioDevice::Batch::~Batch() {
    if (m_Active && --State().batchDepth == 0 && IsAvailable()) alProcessUpdatesSOFT();
}

float AudioListener::volume() { return State().listenerGain; }

void AudioListener::SetVolume(float volume) {
    DeviceState& s = State();
    // Negative values become 0, but there is no upper limit, so 1.5 amplifies.
    s.listenerGain = std::max(0.f, volume);
    if (s.context) alListenerf(AL_GAIN, s.listenerGain);
}

bool AudioListener::pause() { return State().listenerPaused; }

void AudioListener::SetPause(bool pause) {
    DeviceState& s = State();
    if (s.listenerPaused == pause) return;
    s.listenerPaused = pause;
    // Groups the holds or resumes below, so layered voices stop and continue in step.
    AudioDevice::Batch batch;
    for (AudioSource* src : s.sources) {
        if (src->ignoreListenerPause()) continue;
        if (pause)
            src->HoldForListener();
        else
            src->ResumeFromListener();
    }
}

}  // namespace engine
