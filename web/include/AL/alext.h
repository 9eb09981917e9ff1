/* The OpenAL Soft extensions the engine names, for Emscripten's OpenAL, which
   has none of them: the engine asks for each before use (deferred updates,
   disconnect), and the loopback device is only for tests on the desktop.
   The stubs are in engine/platform/WebOpenAlSoft.cpp. */
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

/* Emscripten refuses a context attribute it does not know, and Web Audio has
   no effect sends to limit: the engine's "no sends" becomes a hint Emscripten
   accepts and ignores (ALC_STEREO_SOURCES). */
#define ALC_MAX_AUXILIARY_SENDS 0x1011
#define ALC_CONNECTED 0x313
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406

#ifdef __cplusplus
extern "C" {
#endif
ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar* deviceName);
ALCboolean alcIsRenderFormatSupportedSOFT(ALCdevice* device, ALCsizei freq, ALCenum channels, ALCenum type);
void alcRenderSamplesSOFT(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
void alDeferUpdatesSOFT(void);
void alProcessUpdatesSOFT(void);
#ifdef __cplusplus
}
#endif
