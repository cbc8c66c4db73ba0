/*
 * Connects SDL to the UI in both directions. SdlPlatform carries out the UI's requests for text
 * input and the clipboard, while HandleWheel and HandleKeyboard pass SDL events to the event
 * system and report whether they were used. SetMetrics has to be called with the window's sizes
 * before a field gains focus, and again when they change, because StartTextInput converts with the
 * last metrics it was given.
 */
#include "engine/ui/UiSdl.h"

#include <algorithm>
#include <memory>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPlatform.h"

namespace {

WindowMetrics currentMetrics;

class SdlPlatform : public UiPlatform {
public:
    void StartTextInput(const Rect& screenArea) override {
        active = true;
        // Screen pixels from the lower left to window units from the top left.
        const float scaleX = static_cast<float>(currentMetrics.windowWidth) /
                             static_cast<float>(std::max(currentMetrics.drawableWidth, 1));
        // Window units and drawable pixels differ on high-density displays. The max keeps a
        // drawable size of zero from dividing by zero.
        const float scaleY = static_cast<float>(currentMetrics.windowHeight) /
                             static_cast<float>(std::max(currentMetrics.drawableHeight, 1));
        SDL_Rect area;
        area.x = static_cast<int>(screenArea.x * scaleX);
        // SDL wants the top edge measured downwards, so the rectangle's upper edge is flipped.
        // With a window height of 600, a drawable height of 1200 and a field at y 100 with height
        // 40, the upper edge is 140 pixels or 70 units up, giving 530.
        area.y = currentMetrics.windowHeight - static_cast<int>((screenArea.y + screenArea.height) * scaleY);
        area.w = static_cast<int>(screenArea.width * scaleX);
        area.h = static_cast<int>(screenArea.height * scaleY);
        SDL_SetTextInputRect(&area);
        SDL_StartTextInput();
    }
    void StopTextInput() override {
        active = false;
        SDL_StopTextInput();
    }
    std::string GetClipboard() override {
        // SDL hands over a buffer that the caller must release with SDL_free, so the text is
        // copied first. A null result becomes an empty string.
        char* text = SDL_GetClipboardText();
        std::string result = text != nullptr ? text : "";
        SDL_free(text);
        return result;
    }
    void SetClipboard(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

// The letters are here for shortcuts, not for typing. A key outside this list gives None, which
// HandleKeyboard leaves to the game.
UiKey KeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE: return UiKey::Backspace;
    case SDLK_DELETE: return UiKey::Delete;
    case SDLK_LEFT: return UiKey::Left;
    case SDLK_RIGHT: return UiKey::Right;
    case SDLK_HOME: return UiKey::Home;
    case SDLK_END: return UiKey::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return UiKey::Return;
    case SDLK_ESCAPE: return UiKey::Escape;
    case SDLK_TAB: return UiKey::Tab;
    case SDLK_a: return UiKey::A;
    case SDLK_c: return UiKey::C;
    case SDLK_v: return UiKey::V;
    case SDLK_x: return UiKey::X;
    default: return UiKey::None;
    }
}

} // namespace

namespace UiSdl {

void InstallPlatform(SDL_Window*) {
    // Text input runs only while a field is focused.
    SDL_StopTextInput();
    UiPlatform::Install(std::make_unique<SdlPlatform>());
}

void SetMetrics(const WindowMetrics& metrics) { currentMetrics = metrics; }

bool HandleWheel(EventSystem& events, const SDL_Event& event, const WindowInput& translator) {
    switch (event.type) {
    case SDL_MOUSEWHEEL: {
        int x = 0;
        int y = 0;
        // The pointer's place is read from the mouse state in window coordinates, then translated
        // to the coordinates the event system works in.
        SDL_GetMouseState(&x, &y);
        const glm::vec2 at = translator.FromWindow(static_cast<float>(x), static_cast<float>(y));
        // SDL reports flipped wheels with the opposite sign; the factor brings both kinds to one
        // direction.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        return events.Scroll(at, glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)) * flip);
    }
    default: return false;
    }
}

bool HandleKeyboard(EventSystem& events, const SDL_Event& event) {
    // With nothing selected, the game gets every key and text event.
    if (events.currentSelectedGameObject() == nullptr) {
        return false;
    }
    switch (event.type) {
    case SDL_TEXTINPUT: events.TextInput(event.text.text); return true;
    case SDL_TEXTEDITING: events.TextEditing(event.edit.text, event.edit.start); return true;
    case SDL_KEYDOWN: {
        const SDL_Keymod mods = static_cast<SDL_Keymod>(event.key.keysym.mod);
        unsigned modifiers = 0;
        if ((mods & KMOD_SHIFT) != 0) {
            modifiers |= ModShift;
        }
        // Control and the GUI key (Command on a Mac) count as the same modifier, so shortcuts work
        // with either.
        if ((mods & (KMOD_CTRL | KMOD_GUI)) != 0) {
            modifiers |= ModControl;
        }
        // A known key the widget has no use for returns false and so still reaches the game,
        // unlike text events, which count as used whatever the widget does.
        const UiKey key = KeyFor(event.key.keysym.sym);
        // Held keys repeat while editing; letters arrive as text input.
        return key != UiKey::None && events.KeyDown(key, modifiers);
    }
    // Releases always reach the game, so no key stays held there.
    default: return false;
    }
}

} // namespace UiSdl
