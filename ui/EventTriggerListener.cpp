/*
 * Attaches a listener to a UI object on demand and tells which pointer events it answers. The
 * answer is worked out from the handlers present at each call, so adding one needs no further
 * step.
 */
#include "ui/EventTriggerListener.h"

#include "engine/GameObject.h"

EventTriggerListener* EventTriggerListener::Get(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (auto* listener = object->GetComponent<EventTriggerListener>()) {
        return listener;
    }
    return object->AddComponent<EventTriggerListener>();
}

unsigned EventTriggerListener::HandledPointerEvents() const {
    unsigned events = 0;
    if (OnEventPointerDown.ListenerCount() > 0) {
        events = events | ::PointerEvent::Down;
    }
    if (OnEventPointClick.ListenerCount() > 0) {
        events = events | ::PointerEvent::Click;
    }
    // One handler for any drag stage claims all three.
    if (OnEventBeginDrag.ListenerCount() > 0 || OnEventDrag.ListenerCount() > 0 || OnEventEndDrag.ListenerCount() > 0) {
        events = events | ::PointerEvent::BeginDrag | ::PointerEvent::Drag | ::PointerEvent::EndDrag;
    }
    return events;
}
