#pragma once
// What the UI needs from the platform besides the pointer: the text input
// (on-screen keyboard and IME, shown near the field being edited) and the
// clipboard. A service: the window installs its SDL version; headless runs and
// tests keep the default, a clipboard of its own and no keyboard.

#include <memory>
#include <string>

#include "engine/RectTransform.h"

class UiPlatform {
public:
    virtual ~UiPlatform() = default;

    // Text input starts for a field at that screen rectangle (pixels, origin
    // lower left), and stops.
    virtual void StartTextInput(const Rect& screenArea) { (void)screenArea; active = true; }
    virtual void StopTextInput() { active = false; }
    bool TextInputActive() const { return active; }

    virtual std::string GetClipboard() { return clipboard; }
    virtual void SetClipboard(const std::string& text) { clipboard = text; }

    static UiPlatform& Current();
    // nullptr restores the default.
    static void Install(std::unique_ptr<UiPlatform> platform);

protected:
    bool active = false;

private:
    std::string clipboard;
};
