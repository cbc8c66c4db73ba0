/*
 * Pointer handlers and setters record the state (held, pointer inside, interactable) and then call
 * ApplyLook, which eases a tint and a scale towards the look for that state. Update calls it too,
 * so a change in a canvas group above shows without any notification. Button and Toggle add the
 * click action and check interactability again when it fires, because that may have changed since
 * the press.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiJson.h"

void Selectable::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    isInteractable = UiJson::Bool(data, "interactable", isInteractable);
    if (data.contains("targetGraphic") && data["targetGraphic"].is_string()) {
        target.SetPath(data["targetGraphic"].get<std::string>());
    }
    normalColor = UiJson::Color(data, "normalColor", normalColor);
    pressedColor = UiJson::Color(data, "pressedColor", pressedColor);
    disabledColor = UiJson::Color(data, "disabledColor", disabledColor);
    pressedScale = UiJson::Float(data, "pressedScale", pressedScale);
}

Graphic* Selectable::targetGraphic() const {
    // A reference that is set decides alone: what it yields is returned, with no fallback to the
    // widget's own graphic.
    if (target.IsSet()) {
        return target.Get(this);
    }
    return gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyLook(true); }

void Selectable::OnDisable() {
    // A press held at this moment is dropped, so the widget does not come back pressed. The look
    // jumps to its end instead of stopping half way through an easing.
    pressed = false;
    ApplyLook(true);
}

void Selectable::SetInteractable(bool value) {
    if (isInteractable == value) {
        return;
    }
    isInteractable = value;
    if (!value) {
        pressed = false;
    }
    ApplyLook(false);
}

bool Selectable::IsInteractable() const {
    return isInteractable && CanvasGroup::StateAt(gameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != 0 || !IsInteractable()) {
        return;
    }
    pressed = true;
    // An earlier press may have ended with the pointer outside, which leaves this false and would
    // hide the new press.
    pointerInside = true;
    ApplyLook(false);
}

void Selectable::OnPressedPointerInside(bool inside) {
    pointerInside = inside;
    ApplyLook(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != 0) {
        return;
    }
    // No interactability check here: a widget disabled during the press must still let go of it.
    pressed = false;
    ApplyLook(false);
}

void Selectable::Update() { ApplyLook(false); }

void Selectable::ApplyLook(bool instant) {
    const bool usable = IsInteractable();
    const bool shown = pressed && pointerInside;
    const glm::vec4 wantedTint = !usable ? disabledColor : shown ? pressedColor : normalColor;
    // A widget that is not usable keeps its full size even while held.
    const float wantedScale = shown && usable ? pressedScale : 1.0f;
    float step = 1.0f;
    if (!instant && transitionTime > 0.0f) {
        const World* world = World::CurrentOrNull();
        const float delta = world != nullptr ? world->Time().unscaledDeltaTime : transitionTime;
        // With 0.06 s and a frame of 0.015 s the step is 0.25 of what is left; a frame of 0.06 s
        // or longer finishes at once. Without a world the delta equals transitionTime, which also
        // gives 1.
        step = std::clamp(delta / transitionTime, 0.0f, 1.0f);
    }
    // The press itself shows at once; easing back out is what the step smooths.
    if (shown) {
        step = 1.0f;
    }
    currentTint += (wantedTint - currentTint) * step;
    visualScale += (wantedScale - visualScale) * step;
    // The easing approaches its end for ever: close enough is there.
    const glm::vec4 tintLeft = glm::abs(wantedTint - currentTint);
    // 0.002 is about half an 8-bit colour step, so the jump is not seen. Landing exactly also
    // stops the vertices from changing, which the draw list waits for before it caches a graphic.
    if (std::max({tintLeft.r, tintLeft.g, tintLeft.b, tintLeft.a}) < 2e-3f) {
        currentTint = wantedTint;
    }
    if (std::abs(visualScale - wantedScale) < 1e-3f) {
        visualScale = wantedScale;
    }
    // The colour on the target graphic; the alpha on the whole widget, when drawn.
    if (Graphic* graphic = targetGraphic()) {
        // The alpha stays 1 here because VisualAlpha already carries it for the whole widget;
        // putting it in both would fade this graphic twice. A tint set by other code is
        // overwritten at the next call.
        graphic->tint = glm::vec4(glm::vec3(currentTint), 1.0f);
    }
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != 0) {
        return;
    }
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    onClick.Invoke();
}

void Toggle::Deserialize(const nlohmann::json& data) {
    Selectable::Deserialize(data);
    on = UiJson::Bool(data, "isOn", on);
    if (data.contains("graphic") && data["graphic"].is_string()) {
        checkGraphic.SetPath(data["graphic"].get<std::string>());
    }
}

void Toggle::OnEnable() {
    // Deserialize only stores the state, so this is where a loaded "isOn" reaches the check mark.
    Selectable::OnEnable();
    ShowState();
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != 0 || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    SetIsOn(!on);
}

void Toggle::SetIsOn(bool value) {
    if (on == value) {
        return;
    }
    // State and check mark change before the listeners run, so a listener that reads isOn() sees
    // the new value.
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* check = checkGraphic.Get(this)) {
        check->SetEnabled(on);
    }
}
