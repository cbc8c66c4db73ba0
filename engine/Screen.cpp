/*
 * Keeps the screen size and the application switches as process-wide state; PortraitFrame works
 * from the stored size on each call, so a SetSize shows in the next one.
 */
#include "engine/Screen.h"

namespace {
int screenWidth = 720;
int screenHeight = 1560;
} // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

Rect Screen::PortraitFrame(float maxAspect) {
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    // A limit of 0 or less means no limit.
    if (maxAspect <= 0.0f || w <= h * maxAspect) {
        return {0.0f, 0.0f, w, h};
    }
    // 1000 by 1000 with maxAspect 0.5 gives a band 500 wide starting at x 250.
    const float frameWidth = h * maxAspect;
    return {(w - frameWidth) * 0.5f, 0.0f, frameWidth, h};
}

void Screen::SetSize(int w, int h) {
    if (w > 0 && h > 0) {
        screenWidth = w;
        screenHeight = h;
    }
}

bool Screen::fullScreen = false;
bool Screen::unseen = false;
int Screen::sleepTimeout = 0;
bool Application::runInBackground = false;
bool Application::isPlaying = true;
bool Application::logMessageEnabled = true;
bool Application::quitRequested = false;
int Application::exitCode = 0;
