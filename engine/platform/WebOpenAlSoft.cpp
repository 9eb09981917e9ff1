#ifdef __EMSCRIPTEN__
// Emscripten's OpenAL has none of OpenAL Soft's extensions; the engine checks
// for each before it relies on one, so these only have to exist. And the
// replacement of its alSourcePlayv (web/include/AL/al.h).
#define LUCHA_AL_NO_REDIRECT
#include <AL/alext.h>

extern "C" {
ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar*) { return nullptr; }
ALCboolean alcIsRenderFormatSupportedSOFT(ALCdevice*, ALCsizei, ALCenum, ALCenum) { return ALC_FALSE; }
void alcRenderSamplesSOFT(ALCdevice*, ALCvoid*, ALCsizei) {}
void alDeferUpdatesSOFT(void) {}
void alProcessUpdatesSOFT(void) {}

void lucha_alSourcePlayv(ALsizei n, const ALuint* sources) {
    for (ALsizei i = 0; i < n; ++i) alSourcePlay(sources[i]);
}
}
#endif
