// The two OpenAL extension values the engine uses, for Emscripten's OpenAL, which understands float samples
// (AL_EXT_float32) but ships no alext.h.
#pragma once
#include <AL/al.h>

#ifndef AL_FORMAT_MONO_FLOAT32
#define AL_FORMAT_MONO_FLOAT32 0x10010
#endif
#ifndef AL_FORMAT_STEREO_FLOAT32
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#endif
