/* Emscripten 3.1.6's alSourcePlayv hands source ids where its own code wants
   source objects and throws; the engine's calls go to a replacement that
   starts the sources one by one in the same turn, so Web Audio gives them
   the same start time (engine/platform/WebOpenAlSoft.cpp). */
#pragma once
#include_next <AL/al.h>

#ifdef __cplusplus
extern "C" {
#endif
void lucha_alSourcePlayv(ALsizei n, const ALuint* sources);
#ifdef __cplusplus
}
#endif
#ifndef LUCHA_AL_NO_REDIRECT
#define alSourcePlayv lucha_alSourcePlayv
#endif
