#pragma once
// The screen (or window drawable) size in pixels. Headless runs use the design
// resolution; the window updates it when it is resized.

#include "engine/Rect.h"

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
    // The part of the screen a portrait game lays itself out in, in pixels from
    // the lower left: the whole screen when it is no wider than maxAspect (width
    // over height), else a band of that aspect and the full height in the middle.
    static Rect PortraitFrame(float maxAspect);
    static bool fullScreen;
    // True while nothing shows the screen (a headless battle played to its
    // result): what only the picture needs is not kept up each frame. Canvases
    // lay out when they wake and when a hit test asks, not every frame.
    static bool unseen;
    // Seconds without input before the screen may dim; negative means never.
    static int sleepTimeout;
};

// Application-wide switches.
class Application {
public:
    static bool runInBackground;
    static bool isPlaying;
    static bool logMessageEnabled;
    static const char* platform() { return "Linux"; }
    // The package identifier, a build setting.
    static const char* identifier() { return GAME_PACKAGE_ID; }
    static void Quit() { quitRequested = true; }
    // Ends the run with an exit code other than 0 (a content fault the game cannot run past).
    static void QuitWith(int code) {
        exitCode = code;
        quitRequested = true;
    }
    static bool quitRequested;
    static int exitCode;
};

constexpr int SleepTimeoutNeverSleep = -1;
