#pragma once
// Defines a function of a library opened on demand under the library's own
// name, so that callers keep calling it as declared in its header. The first
// call looks the real function up; when the library or the function is missing
// the call answers the return type's zero (the caller checks the entry points
// through SharedLibrary::Open() before it relies on the rest).
//
//     LAZY_SYMBOL(SharedLibrary::Sdl(), int, SDL_ShowCursor, (int toggle), (toggle))
//
// The compiler holds each definition to the header's declaration: a parameter
// list that differs does not compile.

#include "engine/platform/SharedLibrary.h"

#define LAZY_SYMBOL(library, result, name, params, args)                                             \
    extern "C" result name params {                                                               \
        using Result = result;                                                                    \
        using Real = Result(*) params;                                                            \
        static const Real real = reinterpret_cast<Real>((library).Find(#name));                   \
        if (real == nullptr) {                                                                    \
            return Result();                                                                      \
        }                                                                                         \
        return real args;                                                                         \
    }
