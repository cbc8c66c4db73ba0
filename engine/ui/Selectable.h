#pragma once
// Widgets the player presses: buttons and toggles. A selectable answers only
// while it is interactable and every canvas group above it is too. Its looks:
// pressed, the target graphic darkens and the widget with everything on it
// shrinks to about 0.95 (quickly eased, so a tap always shows); disabled, the
// target graphic greys and the widget with everything on it fades (the
// disabled colour's alpha).
//
// Prefab fields: "interactable", "targetGraphic" (path of the graphic's object
// below the widget; "" or missing: the widget's own graphic), "normalColor",
// "pressedColor", "disabledColor" (tints), "pressedScale".

#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRef.h"

class Selectable : public UIBehaviour {
public:
    void Deserialize(const nlohmann::json& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    unsigned HandledPointerEvents() const override { return PointerEvent::Down | PointerEvent::Up; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPressedPointerInside(bool inside) override;

    bool interactable() const { return isInteractable; }
    void SetInteractable(bool value);
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    // Held down with the pointer over it.
    bool IsPressed() const { return pressed && pointerInside; }

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { target.Set(this, graphic); }

    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec4 disabledColor{0.72f, 0.72f, 0.74f, 0.5f};
    float pressedScale = 0.95f;
    // Seconds from one look to the next.
    float transitionTime = 0.06f;

    // The scale the drawing applies around the pivot to the widget and all on it,
    // and the alpha it multiplies into them (a disabled widget fades, label and all).
    float VisualScale() const { return visualScale; }
    float VisualAlpha() const { return currentTint.a; }

protected:
    // Shows the look for the current state at once.
    void ApplyLook(bool instant);

private:
    UiRef<Graphic> target;
    bool isInteractable = true;
    bool pressed = false;
    bool pointerInside = true;
    float visualScale = 1.0f;
    glm::vec4 currentTint{1.0f};
};

// Prefab fields: those of every selectable. Listen on onClick.
class Button : public ComponentOf<Button, Selectable> {
public:
    static constexpr const char* Name = "Button";

    unsigned HandledPointerEvents() const override { return Selectable::HandledPointerEvents() | PointerEvent::Click; }
    void OnPointerClick(PointerEventData& data) override;
    // What a click does, also for a scripted press.
    void Press();

    UiEvent<> onClick;
};

// A switch: isOn flips at each click. Its graphic ("graphic": path of an
// object below the toggle whose graphic shows the on state, the check mark)
// is drawn only while on. Prefab fields: those of every selectable, "isOn",
// "graphic". Listen on onValueChanged (the new state).
class Toggle : public ComponentOf<Toggle, Selectable> {
public:
    static constexpr const char* Name = "Toggle";

    void Deserialize(const nlohmann::json& data) override;
    void OnEnable() override;
    unsigned HandledPointerEvents() const override { return Selectable::HandledPointerEvents() | PointerEvent::Click; }
    void OnPointerClick(PointerEventData& data) override;

    bool isOn() const { return on; }
    // Tells the listeners when the state changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    Graphic* graphic() const { return checkGraphic.Get(this); }
    void SetGraphic(Graphic* value) {
        checkGraphic.Set(this, value);
        ShowState();
    }

    UiEvent<bool> onValueChanged;

private:
    void ShowState();

    UiRef<Graphic> checkGraphic;
    bool on = true;
};
