#pragma once
// Sends the pointer to the UI: the topmost raycast target under it (the latest
// in drawing order, on the canvas of the highest sorting order) takes the
// press, and a press that the UI takes is the UI's until release. A press
// over no UI element is not taken, and goes on to the board.
//
// The pointer's path through a gesture:
//   down     -> PointerDown to the nearest object (from the one hit, upwards)
//               answering it; the click target is that object, or the nearest
//               answering click. The nearest answering drag is told of a
//               possible drag (InitializePotentialDrag).
//   move     -> once the pointer has moved the drag threshold from the press,
//               BeginDrag, then Drag at every move. A drag that another object
//               than the pressed one takes (a scroll area around a card's
//               button) releases the press: the button gets PointerUp and no
//               click follows.
//   up       -> PointerUp to the pressed object; PointerClick when the release
//               is over the same click target and no drag took the press;
//               EndDrag when dragging.
// Pointer positions are screen pixels with the origin at the lower left. The
// entry points return whether the UI took the event.
//
// Keyboard focus: a widget that accepts focus (an input field) becomes the
// selected object when pressed; a press anywhere else deselects it. Typed text,
// IME compositions and editing keys go to the selected object.
//
// One event system per world, made on first use; it puts itself in front on
// the world input's pointer path, so whatever feeds the input (the window, a
// test, a script) reaches the UI before the board. Canvases register
// themselves while enabled. Headless runs use it the same way, only nothing is
// drawn.

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/ui/UIBehaviour.h"

class Canvas;
class PointerReceiver;

class EventSystem : public WorldSystem {
public:
    // The current world's event system, made on first use.
    static EventSystem& Get();
    // The current world's event system, or nothing when none was made.
    static EventSystem* Find();

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // The enabled canvases in drawing order: lower sorting order first, then in
    // the order they were enabled.
    std::vector<Canvas*> Canvases() const;

    // Pointer entry points.
    bool PointerDown(glm::vec2 screenPoint, int button = 0);
    bool PointerMove(glm::vec2 screenPoint);
    bool PointerUp(glm::vec2 screenPoint, int button = 0);
    // A mouse wheel turn over the UI: scroll areas scroll.
    bool Scroll(glm::vec2 screenPoint, glm::vec2 wheel);
    // Whether a press is held that the UI took.
    bool HasGesture() const { return gestureActive; }
    // A screen has just appeared or gone: for the next seconds (real time) a
    // press the UI would take is taken and goes nowhere, so the rest of a
    // double click never reaches the screen that came up under the pointer.
    void HoldPresses(float seconds);
    // Whether presses are held now.
    bool PressesHeld() const;
    // Ends the gesture as if the pointer was released where it is, with no
    // click (the window lost the pointer, a panel is closing).
    void CancelGesture();

    // The topmost raycast target under the point; false when there is none.
    bool Raycast(glm::vec2 screenPoint, RaycastResult& result);
    // Every raycast target under the point, topmost first.
    void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results);
    bool IsPointerOverUI(glm::vec2 screenPoint);
    // Whether the point lies outside the frame of a portrait-framed canvas (on
    // the side scenery of a wide window).
    bool BesidePortraitFrame(glm::vec2 screenPoint) const;

    // The object nearest to start (start, then its parents) with an active
    // component answering the event; nothing when none does.
    static GameObject* HandlerFor(GameObject* start, PointerEvent event);
    // Sends the event to every active component of the object that answers
    // it; false when none does.
    static bool Send(GameObject* target, PointerEvent event, PointerEventData& data);

    // Keyboard focus.
    GameObject* currentSelectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* object);
    void TextInput(const std::string& utf8);
    void TextEditing(const std::string& composition, int cursor);
    bool KeyDown(UiKey key, unsigned modifiers = 0);

    // In design units; the drag starts once the pointer is this far from the press.
    float dragThreshold = 16.0f;
    // Presses this close in time (seconds, real time) count as a double click.
    float doubleClickTime = 0.3f;

    const PointerEventData& pointer() const { return data; }

private:
    float ThresholdPixels() const;
    // Lets the pressed object know whether the pointer is over it.
    void TellPressedWhetherInside(glm::vec2 screenPoint);
    // Deselects the selected object unless the press lands on it or below it.
    void DeselectUnlessUnder(GameObject* pressed);

    // The event system's place on the pointer path (the path holds it weakly).
    std::shared_ptr<PointerReceiver> receiver;
    std::vector<ObjectRef<Canvas>> canvases;
    PointerEventData data;
    bool gestureActive = false;
    double pressesHeldUntil = -1.0;
    ObjectRef<GameObject> lastPress;
    ObjectRef<GameObject> selected;
    std::vector<RaycastResult> hits;
};
