#include "engine/Screen.h"

namespace {
int screenWidth = 720;
int screenHeight = 1560;
} // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::SetSize(int w, int h) {
    if (w > 0 && h > 0) {
        screenWidth = w;
        screenHeight = h;
    }
}

bool Screen::fullScreen = false;
int Screen::sleepTimeout = 0;
bool Application::runInBackground = false;
bool Application::isPlaying = true;
bool Application::logMessageEnabled = true;
bool Application::quitRequested = false;
int Application::exitCode = 0;
