#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/GameObject.h"
#include "engine/PointerRouter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalker.h"

namespace {

// Collects the raycast targets under a canvas point, in drawing order.
class HitWalker : public UiWalker {
public:
    HitWalker(Canvas& target, glm::vec2 at, std::vector<RaycastResult>& into)
        : canvas(target), point(at), results(into) {}

protected:
    void Visit(Graphic& graphic, const UiNodeState& state) override {
        if (!graphic.raycastTarget || !state.blocksRaycasts) {
            return;
        }
        if (state.clipped && !state.clip.Contains(point)) {
            return;
        }
        const glm::vec4 local = glm::inverse(state.canvasFromLocal) * glm::vec4(point, 0.0f, 1.0f);
        if (!graphic.HitTest(glm::vec2(local))) {
            return;
        }
        RaycastResult hit;
        hit.gameObject = ObjectRef<GameObject>(graphic.gameObject());
        hit.graphic = &graphic;
        hit.canvas = &canvas;
        hit.canvasPosition = point;
        results.push_back(hit);
    }

private:
    Canvas& canvas;
    glm::vec2 point;
    std::vector<RaycastResult>& results;
};

// The event system's receiver on the world's pointer path.
class UiPointerReceiver : public PointerReceiver {
public:
    explicit UiPointerReceiver(EventSystem& owner) : events(owner) {}
    bool OnPointerDown(const glm::vec2& position) override { return events.PointerDown(position); }
    bool OnPointerMove(const glm::vec2& position) override { return events.PointerMove(position); }
    bool OnPointerUp(const glm::vec2& position) override { return events.PointerUp(position); }

private:
    EventSystem& events;
};

bool IsLive(const Component* component) {
    return component != nullptr && !component->destroyed && component->isActiveAndEnabled();
}

} // namespace

EventSystem& EventSystem::Get() {
    World& world = World::Current();
    if (EventSystem* found = world.GetSystem<EventSystem>()) {
        return *found;
    }
    EventSystem* made = world.AddSystem<EventSystem>();
    made->receiver = std::make_shared<UiPointerReceiver>(*made);
    world.GetInput().Pointers().Add(made->receiver, PointerRouter::InterfaceOrder);
    return *made;
}

EventSystem* EventSystem::Find() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::AddCanvas(Canvas* canvas) {
    RemoveCanvas(canvas);
    canvases.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases, [canvas](const ObjectRef<Canvas>& ref) {
        return ref.Get() == nullptr || ref.InstanceId() == canvas->GetInstanceID();
    });
}

std::vector<Canvas*> EventSystem::Canvases() const {
    std::vector<Canvas*> result;
    for (const ObjectRef<Canvas>& ref : canvases) {
        if (Canvas* canvas = ref.Get(); canvas != nullptr && canvas->isActiveAndEnabled()) {
            result.push_back(canvas);
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return result;
}

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    std::vector<Canvas*> ordered = Canvases();
    // Topmost canvas first; within a canvas the latest drawn first.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        Canvas& canvas = **it;
        canvas.Refresh();
        const std::size_t first = results.size();
        HitWalker walker(canvas, canvas.ScreenToCanvasPoint(screenPoint), results);
        walker.Walk(canvas);
        std::reverse(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
    }
}

bool EventSystem::Raycast(glm::vec2 screenPoint, RaycastResult& result) {
    RaycastAll(screenPoint, hits);
    if (hits.empty()) {
        result = RaycastResult{};
        return false;
    }
    result = hits.front();
    return true;
}

void EventSystem::HoldPresses(float seconds) {
    if (World::CurrentOrNull() == nullptr) {
        return;
    }
    pressesHeldUntil = std::max(pressesHeldUntil, World::Current().Time().unscaledTime + static_cast<double>(seconds));
}

bool EventSystem::PressesHeld() const {
    return World::CurrentOrNull() != nullptr && World::Current().Time().unscaledTime < pressesHeldUntil;
}

bool EventSystem::BesidePortraitFrame(glm::vec2 screenPoint) const {
    for (Canvas* canvas : Canvases()) {
        if (canvas->portraitFrame && !canvas->frame().Contains(screenPoint)) {
            return true;
        }
    }
    return false;
}

bool EventSystem::IsPointerOverUI(glm::vec2 screenPoint) {
    RaycastResult ignored;
    return Raycast(screenPoint, ignored);
}

GameObject* EventSystem::HandlerFor(GameObject* start, PointerEvent event) {
    for (Transform* at = start != nullptr ? start->transform() : nullptr; at != nullptr; at = at->parent()) {
        for (const auto& component : at->gameObject()->Components()) {
            const auto* behaviour = dynamic_cast<const UIBehaviour*>(component.get());
            if (IsLive(behaviour) && behaviour->Handles(event)) {
                return at->gameObject();
            }
        }
    }
    return nullptr;
}

bool EventSystem::Send(GameObject* target, PointerEvent event, PointerEventData& eventData) {
    if (target == nullptr || target->IsDestroyed()) {
        return false;
    }
    // A handler may add or remove components: walk a snapshot of live ones.
    std::vector<UIBehaviour*> receivers;
    for (const auto& component : target->Components()) {
        auto* behaviour = dynamic_cast<UIBehaviour*>(component.get());
        if (IsLive(behaviour) && behaviour->Handles(event)) {
            receivers.push_back(behaviour);
        }
    }
    const int id = target->GetInstanceID();
    for (UIBehaviour* behaviour : receivers) {
        if (World::CurrentOrNull() == nullptr || !World::Current().IsAlive(id) || !IsLive(behaviour)) {
            break;
        }
        eventData.used = false;
        switch (event) {
        case PointerEvent::Down: behaviour->OnPointerDown(eventData); break;
        case PointerEvent::Up: behaviour->OnPointerUp(eventData); break;
        case PointerEvent::Click: behaviour->OnPointerClick(eventData); break;
        case PointerEvent::InitializePotentialDrag: behaviour->OnInitializePotentialDrag(eventData); break;
        case PointerEvent::BeginDrag: behaviour->OnBeginDrag(eventData); break;
        case PointerEvent::Drag: behaviour->OnDrag(eventData); break;
        case PointerEvent::EndDrag: behaviour->OnEndDrag(eventData); break;
        case PointerEvent::Scroll: behaviour->OnScroll(eventData); break;
        }
    }
    return !receivers.empty();
}

float EventSystem::ThresholdPixels() const {
    const Canvas* canvas = data.pointerPressRaycast.canvas;
    return dragThreshold * (canvas != nullptr ? canvas->scaleFactor() : 1.0f);
}

bool EventSystem::PointerDown(glm::vec2 screenPoint, int button) {
    if (gestureActive) {
        // The release of the last gesture was lost (the window lost the
        // pointer): that gesture ends unclicked and this press starts afresh.
        CancelGesture();
    }
    RaycastResult hit;
    const bool onWidget = Raycast(screenPoint, hit);
    if (!onWidget) {
        SetSelectedGameObject(nullptr);
    }
    // A press beside the portrait frame lands on scenery only; a press while the
    // screen changes lands on a screen that is going. Either is taken, and the
    // gesture it starts reaches nothing: no press, no click, no drag, no road.
    const bool beside = !onWidget && BesidePortraitFrame(screenPoint);
    if (!onWidget && !beside) {
        return false;
    }
    if (beside || PressesHeld()) {
        data = PointerEventData{};
        data.button = button;
        data.position = screenPoint;
        data.pressPosition = screenPoint;
        gestureActive = true;
        return true;
    }
    const float now = World::CurrentOrNull() != nullptr ? World::Current().Time().unscaledTime : 0.0f;
    const int previousClicks = data.clickCount;
    const float previousTime = data.clickTime;
    data = PointerEventData{};
    data.button = button;
    data.position = screenPoint;
    data.pressPosition = screenPoint;
    data.pointerCurrentRaycast = hit;
    data.pointerPressRaycast = hit;
    data.eligibleForClick = true;
    gestureActive = true;

    GameObject* under = hit.gameObject.Get();
    DeselectUnlessUnder(under);
    GameObject* pressed = HandlerFor(under, PointerEvent::Down);
    if (pressed != nullptr) {
        Send(pressed, PointerEvent::Down, data);
    } else {
        pressed = HandlerFor(under, PointerEvent::Click);
    }
    const bool again = pressed != nullptr && lastPress.Get() == pressed && now - previousTime < doubleClickTime;
    data.clickCount = again ? previousClicks + 1 : 1;
    data.clickTime = now;
    lastPress = ObjectRef<GameObject>(pressed);
    data.pointerPress = ObjectRef<GameObject>(pressed);
    data.rawPointerPress = ObjectRef<GameObject>(under);

    GameObject* dragged = HandlerFor(under, PointerEvent::Drag);
    data.pointerDrag = ObjectRef<GameObject>(dragged);
    if (dragged != nullptr) {
        Send(dragged, PointerEvent::InitializePotentialDrag, data);
    }
    return true;
}

bool EventSystem::PointerMove(glm::vec2 screenPoint) {
    if (!gestureActive) {
        return false;
    }
    data.delta = screenPoint - data.position;
    data.position = screenPoint;
    GameObject* dragged = data.pointerDrag.Get();
    if (!data.dragging) {
        TellPressedWhetherInside(screenPoint);
    }
    if (dragged == nullptr) {
        return true;
    }
    if (!data.dragging &&
        (!data.useDragThreshold || glm::distance(screenPoint, data.pressPosition) >= ThresholdPixels())) {
        data.dragging = true;
        Send(dragged, PointerEvent::BeginDrag, data);
    }
    if (data.dragging) {
        GameObject* pressed = data.pointerPress.Get();
        if (pressed != nullptr && pressed != dragged) {
            Send(pressed, PointerEvent::Up, data);
            data.eligibleForClick = false;
            data.pointerPress = ObjectRef<GameObject>();
            data.rawPointerPress = ObjectRef<GameObject>();
        }
        Send(dragged, PointerEvent::Drag, data);
    }
    return true;
}

void EventSystem::TellPressedWhetherInside(glm::vec2 screenPoint) {
    GameObject* pressed = data.pointerPress.Get();
    if (pressed == nullptr) {
        return;
    }
    RaycastResult hit;
    Raycast(screenPoint, hit);
    bool inside = false;
    for (const Transform* at = hit.gameObject.Get() != nullptr ? hit.gameObject.Get()->transform() : nullptr;
         at != nullptr && !inside; at = at->parent()) {
        inside = at->gameObject() == pressed;
    }
    for (const auto& component : pressed->Components()) {
        if (auto* behaviour = dynamic_cast<UIBehaviour*>(component.get()); IsLive(behaviour)) {
            behaviour->OnPressedPointerInside(inside);
        }
    }
}

bool EventSystem::PointerUp(glm::vec2 screenPoint, int button) {
    if (!gestureActive || button != data.button) {
        return gestureActive;
    }
    data.delta = screenPoint - data.position;
    data.position = screenPoint;
    RaycastResult hit;
    Raycast(screenPoint, hit);
    data.pointerCurrentRaycast = hit;

    GameObject* pressed = data.pointerPress.Get();
    if (pressed != nullptr) {
        Send(pressed, PointerEvent::Up, data);
    }
    GameObject* clickTarget = HandlerFor(hit.gameObject.Get(), PointerEvent::Click);
    if (pressed != nullptr && pressed == clickTarget && data.eligibleForClick) {
        Send(pressed, PointerEvent::Click, data);
    }
    GameObject* dragged = data.pointerDrag.Get();
    if (dragged != nullptr && data.dragging) {
        Send(dragged, PointerEvent::EndDrag, data);
    }
    data.pointerPress = ObjectRef<GameObject>();
    data.rawPointerPress = ObjectRef<GameObject>();
    data.pointerDrag = ObjectRef<GameObject>();
    data.dragging = false;
    data.eligibleForClick = false;
    gestureActive = false;
    return true;
}

void EventSystem::CancelGesture() {
    if (!gestureActive) {
        return;
    }
    data.eligibleForClick = false;
    if (GameObject* pressed = data.pointerPress.Get()) {
        Send(pressed, PointerEvent::Up, data);
    }
    if (GameObject* dragged = data.pointerDrag.Get(); dragged != nullptr && data.dragging) {
        Send(dragged, PointerEvent::EndDrag, data);
    }
    data.pointerPress = ObjectRef<GameObject>();
    data.pointerDrag = ObjectRef<GameObject>();
    data.dragging = false;
    gestureActive = false;
}

bool EventSystem::Scroll(glm::vec2 screenPoint, glm::vec2 wheel) {
    RaycastResult hit;
    if (!Raycast(screenPoint, hit)) {
        return false;
    }
    PointerEventData wheelData;
    wheelData.position = screenPoint;
    wheelData.scrollDelta = wheel;
    wheelData.pointerCurrentRaycast = hit;
    wheelData.pointerPressRaycast = hit;
    Send(HandlerFor(hit.gameObject.Get(), PointerEvent::Scroll), PointerEvent::Scroll, wheelData);
    return true;
}

void EventSystem::DeselectUnlessUnder(GameObject* pressed) {
    GameObject* current = selected.Get();
    if (current == nullptr) {
        return;
    }
    for (const Transform* at = pressed != nullptr ? pressed->transform() : nullptr; at != nullptr; at = at->parent()) {
        if (at->gameObject() == current) {
            return;
        }
    }
    SetSelectedGameObject(nullptr);
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* current = selected.Get();
    if (current == object) {
        return;
    }
    selected = ObjectRef<GameObject>(object);
    auto notify = [](GameObject* target, bool select) {
        if (target == nullptr) {
            return;
        }
        for (const auto& component : target->Components()) {
            auto* behaviour = dynamic_cast<UIBehaviour*>(component.get());
            if (behaviour != nullptr && !behaviour->destroyed && behaviour->AcceptsFocus()) {
                select ? behaviour->OnSelect() : behaviour->OnDeselect();
            }
        }
    };
    notify(current, false);
    // The old object's deselect may have selected another one.
    if (selected.Get() == object) {
        notify(object, true);
    }
}

void EventSystem::TextInput(const std::string& utf8) {
    if (GameObject* target = selected.Get()) {
        for (const auto& component : target->Components()) {
            auto* behaviour = dynamic_cast<UIBehaviour*>(component.get());
            if (IsLive(behaviour) && behaviour->AcceptsFocus()) {
                behaviour->OnTextInput(utf8);
            }
        }
    }
}

void EventSystem::TextEditing(const std::string& composition, int cursor) {
    if (GameObject* target = selected.Get()) {
        for (const auto& component : target->Components()) {
            auto* behaviour = dynamic_cast<UIBehaviour*>(component.get());
            if (IsLive(behaviour) && behaviour->AcceptsFocus()) {
                behaviour->OnTextEditing(composition, cursor);
            }
        }
    }
}

bool EventSystem::KeyDown(UiKey key, unsigned modifiers) {
    bool used = false;
    if (GameObject* target = selected.Get()) {
        for (const auto& component : target->Components()) {
            auto* behaviour = dynamic_cast<UIBehaviour*>(component.get());
            if (IsLive(behaviour) && behaviour->AcceptsFocus()) {
                used = behaviour->OnKeyDown(key, modifiers) || used;
            }
        }
    }
    return used;
}
