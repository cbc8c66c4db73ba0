/*
 * Takes one SDL event at a time, feeds pointer, key and text changes into Input, and returns what
 * the loop itself has to act on, or None. Mouse and finger positions are scaled by the stored
 * metrics before they reach Input, so the caller has to set those before translating events and
 * again after a resize. The finger being followed is remembered from one call to the next, which
 * is why one WindowInput must see the whole event stream in order.
 */
#include "engine/platform/WindowInput.h"

#include <algorithm>

namespace {

// Gives -1 for further buttons, such as side buttons; Translate drops those events.
int ButtonFor(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

// With a 720 x 1560 window and a 1440 x 3120 drawable both scales are 2: the top left point (0, 0)
// becomes (1, 3119), and y = 1559, the bottom row, becomes 1.
glm::vec2 WindowInput::FromWindow(float x, float y) const {
    // The lower bound of 1 keeps a window reported with zero width or height from dividing by
    // zero.
    const float scaleX = static_cast<float>(metrics.drawableWidth) / std::max(metrics.windowWidth, 1);
    const float scaleY = static_cast<float>(metrics.drawableHeight) / std::max(metrics.windowHeight, 1);
    // The middle of the window pixel, so a round trip lands on the same pixel.
    return {(x + 0.5f) * scaleX, (static_cast<float>(metrics.windowHeight) - y - 0.5f) * scaleY};
}

// Needs no half-pixel shift, as the input is a fraction and not a pixel index: (0.25, 0.25) on a
// 1440 x 3120 drawable gives (360, 2340).
glm::vec2 WindowInput::FromTouch(float x, float y) const {
    return {x * static_cast<float>(metrics.drawableWidth), (1.0f - y) * static_cast<float>(metrics.drawableHeight)};
}

// Looks at the key code, not the physical position, so letters follow the keyboard layout. A key
// missing here becomes None and does not reach Input.
KeyCode WindowInput::KeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape; // the phone's back key
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_0: return KeyCode::Alpha0;
    case SDLK_1: return KeyCode::Alpha1;
    case SDLK_2: return KeyCode::Alpha2;
    case SDLK_3: return KeyCode::Alpha3;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_p: return KeyCode::P;
    case SDLK_s: return KeyCode::S;
    case SDLK_w: return KeyCode::W;
    default: return KeyCode::None;
    }
}

WindowAction WindowInput::Translate(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_QUIT: return WindowAction::Quit;
    case SDL_WINDOWEVENT:
        // SDL can send both events for one resize, so the caller may get Resized twice in a row.
        // The metrics are not updated here.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
            return WindowAction::Resized;
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            return WindowAction::Quit;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            return WindowAction::FocusGained;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            return WindowAction::FocusLost;
        }
        return WindowAction::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL repeats touches as mouse events; the finger events already carry them.
        const int button = ButtonFor(event.button.button);
        if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) {
            return WindowAction::None;
        }
        const glm::vec2 at = FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            input.PointerDown(at, button);
        } else {
            // The move goes first, so the pointer is at the release point before the button goes
            // up, even if no motion event came in between.
            input.PointerMove(at);
            input.PointerUp(at, button);
        }
        return WindowAction::None;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input.PointerMove(FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        return WindowAction::None;
    case SDL_FINGERDOWN:
        // One finger at a time: a second finger is ignored until the first lifts.
        if (!fingerDown) {
            // The flag, not the id, tells whether a finger is followed, since 0 may be a real
            // finger id.
            fingerDown = true;
            finger = event.tfinger.fingerId;
            input.PointerDown(FromTouch(event.tfinger.x, event.tfinger.y));
        }
        return WindowAction::None;
    case SDL_FINGERMOTION:
        if (fingerDown && event.tfinger.fingerId == finger) {
            input.PointerMove(FromTouch(event.tfinger.x, event.tfinger.y));
        }
        return WindowAction::None;
    case SDL_FINGERUP:
        if (fingerDown && event.tfinger.fingerId == finger) {
            // A second finger already resting on the screen does not take over now; it has to lift
            // and touch again to send a new down event.
            fingerDown = false;
            const glm::vec2 at = FromTouch(event.tfinger.x, event.tfinger.y);
            input.PointerMove(at);
            input.PointerUp(at);
        }
        return WindowAction::None;
    case SDL_KEYDOWN: {
        // Drops the system's key repeat, so a held F11 toggles once instead of flickering between
        // modes.
        if (event.key.repeat != 0) {
            return WindowAction::None;
        }
        const KeyCode key = KeyFor(event.key.keysym.sym);
        if (key != KeyCode::None) {
            input.KeyDown(key);
        }
        // F11 and F12 have already gone to Input as key presses; the action comes on top of that.
        if (key == KeyCode::F11) {
            return WindowAction::ToggleFullscreen;
        }
        if (key == KeyCode::F12) {
            return WindowAction::Screenshot;
        }
        return WindowAction::None;
    }
    case SDL_KEYUP: {
        const KeyCode key = KeyFor(event.key.keysym.sym);
        if (key != KeyCode::None) {
            input.KeyUp(key);
        }
        return WindowAction::None;
    }
    case SDL_TEXTINPUT: input.TextInput(event.text.text); return WindowAction::None;
    default: return WindowAction::None;
    }
}
