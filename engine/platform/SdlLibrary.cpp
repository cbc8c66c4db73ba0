// The SDL2 functions the game, its window layer and the development overlay
// call, loaded with the library the first time one of them runs: a headless
// run never loads SDL2 and the fifty libraries it brings.

#include <SDL.h>

#include "engine/platform/LazySymbol.h"

// Ties every entry below to the one SDL2 library object, so an entry gives only the result type,
// the function's name, its parameters and its arguments. The parameter list stands in its own
// parentheses so that its commas do not split it into several macro arguments. The last list
// repeats the parameter names without types, in the same order; a function without parameters has
// (void) and then (). When adding an entry, copy the types from SDL.h, and take care with
// neighbours of one type, such as w and h, whose order the types alone cannot check.
#define SDL_SYMBOL(result, name, params, args) LAZY_SYMBOL(SharedLibrary::Sdl(), result, name, params, args)

// Start-up, errors, the environment.
SDL_SYMBOL(int, SDL_InitSubSystem, (Uint32 flags), (flags))
SDL_SYMBOL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
SDL_SYMBOL(const char*, SDL_GetError, (void), ())
SDL_SYMBOL(char*, SDL_getenv, (const char* name), (name))
SDL_SYMBOL(void, SDL_free, (void* mem), (mem))
SDL_SYMBOL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
SDL_SYMBOL(Uint64, SDL_GetPerformanceCounter, (void), ())
SDL_SYMBOL(Uint64, SDL_GetPerformanceFrequency, (void), ())
SDL_SYMBOL(void, SDL_TLSCleanup, (void), ())

// The display and the window.
SDL_SYMBOL(const char*, SDL_GetCurrentVideoDriver, (void), ())
SDL_SYMBOL(int, SDL_GetNumVideoDisplays, (void), ())
SDL_SYMBOL(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
SDL_SYMBOL(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
SDL_SYMBOL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags))
SDL_SYMBOL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
SDL_SYMBOL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
SDL_SYMBOL(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
SDL_SYMBOL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
SDL_SYMBOL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
SDL_SYMBOL(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h), (window, min_w, min_h))
SDL_SYMBOL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))

// OpenGL contexts.
SDL_SYMBOL(void, SDL_GL_ResetAttributes, (void), ())
SDL_SYMBOL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
SDL_SYMBOL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
SDL_SYMBOL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
SDL_SYMBOL(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
SDL_SYMBOL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
SDL_SYMBOL(int, SDL_GL_SetSwapInterval, (int interval), (interval))
SDL_SYMBOL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

// Events, the mouse, the keyboard, text and the clipboard.
SDL_SYMBOL(int, SDL_PollEvent, (SDL_Event * event), (event))
SDL_SYMBOL(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
SDL_SYMBOL(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
SDL_SYMBOL(SDL_Window*, SDL_GetMouseFocus, (void), ())
SDL_SYMBOL(SDL_Window*, SDL_GetKeyboardFocus, (void), ())
SDL_SYMBOL(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
SDL_SYMBOL(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
SDL_SYMBOL(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
SDL_SYMBOL(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
SDL_SYMBOL(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
SDL_SYMBOL(int, SDL_ShowCursor, (int toggle), (toggle))
SDL_SYMBOL(SDL_Keycode, SDL_GetKeyFromName, (const char* name), (name))
SDL_SYMBOL(SDL_Keymod, SDL_GetModState, (void), ())
SDL_SYMBOL(void, SDL_StartTextInput, (void), ())
SDL_SYMBOL(void, SDL_StopTextInput, (void), ())
SDL_SYMBOL(void, SDL_SetTextInputRect, (const SDL_Rect* rect), (rect))
SDL_SYMBOL(char*, SDL_GetClipboardText, (void), ())
SDL_SYMBOL(int, SDL_SetClipboardText, (const char* text), (text))
SDL_SYMBOL(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
SDL_SYMBOL(Sint16, SDL_GameControllerGetAxis, (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis),
           (gamecontroller, axis))
SDL_SYMBOL(Uint8, SDL_GameControllerGetButton,
           (SDL_GameController * gamecontroller, SDL_GameControllerButton button), (gamecontroller, button))

// Sound: the rate converter.
SDL_SYMBOL(SDL_AudioStream*, SDL_NewAudioStream,
           (const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
            const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate),
           (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))
SDL_SYMBOL(int, SDL_AudioStreamPut, (SDL_AudioStream * stream, const void* buf, int len), (stream, buf, len))
SDL_SYMBOL(int, SDL_AudioStreamGet, (SDL_AudioStream * stream, void* buf, int len), (stream, buf, len))
SDL_SYMBOL(int, SDL_AudioStreamAvailable, (SDL_AudioStream * stream), (stream))
SDL_SYMBOL(int, SDL_AudioStreamFlush, (SDL_AudioStream * stream), (stream))
SDL_SYMBOL(void, SDL_FreeAudioStream, (SDL_AudioStream * stream), (stream))
