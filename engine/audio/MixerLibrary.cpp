// The SDL_mixer functions the sound device uses, loaded with the library when
// the first sound device opens (it links some sixty codec libraries).

#include <SDL_mixer.h>

#include "engine/platform/LazySymbol.h"

// Params and args each come wrapped in parentheses, so their commas stay inside one macro
// argument. Args repeats the names from params in the same order and without types; a function
// that takes nothing passes (void) and ().
#define MIX_SYMBOL(result, name, params, args) LAZY_SYMBOL(SharedLibrary::SdlMixer(), result, name, params, args)

// Mix_Chunk, Mix_EffectFunc_t and Mix_EffectDone_t come from SDL_mixer.h, so the include has to
// stay above this list. Keep each signature as that header declares it: Mix_QuerySpec, for one,
// takes pointers that it fills, while Mix_OpenAudio takes the same three settings by value.
MIX_SYMBOL(int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
           (frequency, format, channels, chunksize))
MIX_SYMBOL(int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels), (frequency, format, channels))
MIX_SYMBOL(void, Mix_CloseAudio, (void), ())
MIX_SYMBOL(int, Mix_AllocateChannels, (int numchans), (numchans))
MIX_SYMBOL(Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * mem, Uint32 len), (mem, len))
MIX_SYMBOL(void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
MIX_SYMBOL(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
MIX_SYMBOL(int, Mix_HaltChannel, (int channel), (channel))
MIX_SYMBOL(int, Mix_ExpireChannel, (int channel, int ticks), (channel, ticks))
MIX_SYMBOL(void, Mix_Pause, (int channel), (channel))
MIX_SYMBOL(void, Mix_Resume, (int channel), (channel))
MIX_SYMBOL(int, Mix_Paused, (int channel), (channel))
MIX_SYMBOL(int, Mix_Playing, (int channel), (channel))
MIX_SYMBOL(Mix_Chunk*, Mix_GetChunk, (int channel), (channel))
MIX_SYMBOL(int, Mix_Volume, (int channel, int volume), (channel, volume))
MIX_SYMBOL(int, Mix_RegisterEffect, (int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg), (chan, f, d, arg))
MIX_SYMBOL(int, Mix_UnregisterEffect, (int channel, Mix_EffectFunc_t f), (channel, f))
MIX_SYMBOL(int, Mix_UnregisterAllEffects, (int channel), (channel))
MIX_SYMBOL(void, Mix_SetPostMix, (void (*mix_func)(void* udata, Uint8* stream, int len), void* arg), (mix_func, arg))
