#pragma once
// The base of every UI component, and the pointer and keyboard events the event
// system sends to them.
//
// A component says which pointer events it answers (HandledPointerEvents) and
// overrides their handlers. The event system sends each event to the nearest
// object, from the one under the pointer up through its parents, that has an
// active component answering it; every such component of that object gets it.
// So a card's button takes the click while the scroll area around it takes the
// drag. A component that forwards events to other code (a listener that panels
// attach) answers the events it has handlers for.

#include <string>

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/World.h"

class Canvas;
class Graphic;
class RectTransform;

enum class PointerEvent : unsigned {
    Down = 1u << 0,
    Up = 1u << 1,
    Click = 1u << 2,
    InitializePotentialDrag = 1u << 3,
    BeginDrag = 1u << 4,
    Drag = 1u << 5,
    EndDrag = 1u << 6,
    Scroll = 1u << 7,
};

constexpr unsigned operator|(PointerEvent a, PointerEvent b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr unsigned operator|(unsigned a, PointerEvent b) { return a | static_cast<unsigned>(b); }

// Keys that the focused widget (an input field) reads.
enum class UiKey { None, Backspace, Delete, Left, Right, Home, End, Return, Escape, Tab, A, C, V, X };

// Key modifiers, as bits.
constexpr unsigned ModShift = 1u;
constexpr unsigned ModControl = 2u;

// What the pointer hit: the topmost raycast target under it.
struct RaycastResult {
    ObjectRef<GameObject> gameObject;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    // Position in the hit canvas, in design units from the canvas' centre.
    glm::vec2 canvasPosition{0.0f};
    bool IsValid() const { return gameObject.Get() != nullptr; }
};

// One pointer gesture: from the press to the release.
class PointerEventData {
public:
    int button = 0; // 0 left (the finger), 1 right, 2 middle
    // Screen pixels, origin at the lower left.
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    // Mouse wheel steps for scroll events (y up is away from the player).
    glm::vec2 scrollDelta{0.0f};

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object that took the press (answers down or click), the object under
    // the press, and the object that takes the drag.
    ObjectRef<GameObject> pointerPress;
    ObjectRef<GameObject> rawPointerPress;
    ObjectRef<GameObject> pointerDrag;

    bool eligibleForClick = false;
    bool dragging = false;
    // A potential-drag handler may turn the threshold off (the drag starts at once).
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;
    // A handler may mark the event used; the event system resets it per event.
    bool used = false;

    // The canvas of the press, for converting positions.
    Canvas* pressCanvas() const { return pointerPressRaycast.canvas; }
};

class UIBehaviour : public Component {
public:
    // The pointer events this component answers, as PointerEvent bits.
    virtual unsigned HandledPointerEvents() const { return 0; }
    bool Handles(PointerEvent event) const { return (HandledPointerEvents() & static_cast<unsigned>(event)) != 0; }

    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnScroll(PointerEventData&) {}
    // For the pressed object while the press is held: whether the pointer is
    // still over it (a button lifts its pressed look while the finger is off it).
    virtual void OnPressedPointerInside(bool) {}

    // Keyboard focus: the event system's selected object gets these.
    virtual bool AcceptsFocus() const { return false; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnTextInput(const std::string&) {}
    // An IME's composition in progress (not yet typed): the text and the caret in it, in bytes.
    virtual void OnTextEditing(const std::string&, int) {}
    // True when the key was used.
    virtual bool OnKeyDown(UiKey, unsigned) { return false; }

    // For layout groups and size fitters: the size this component would like
    // its rectangle to have (a text's measured size); false for no opinion.
    virtual bool PreferredSize(glm::vec2&) const { return false; }

    RectTransform* rectTransform() const;
    // The nearest canvas at or above this object, or nothing.
    Canvas* canvas() const;
};
