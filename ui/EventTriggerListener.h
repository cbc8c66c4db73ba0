#pragma once
// Forwards the pointer events of any UI object to handlers that code adds:
//
//   EventTriggerListener::Get(startObj)->OnEventPointerDown.AddListener(
//       [this](PointerEventData&) { OnHandleStart(); });
//
// The object answers only the events that have a handler, so an area with a
// pointer-down handler takes the press (the board behind never sees it) and a
// parent scroll area still takes the drag.

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UiEvent.h"

class GameObject;

class EventTriggerListener : public ComponentOf<EventTriggerListener, UIBehaviour> {
public:
    static constexpr const char* Name = "EventTriggerListener";
    using PointerEvent = UiEvent<PointerEventData&>;

    // The object's listener, added when it has none; nothing for no object.
    static EventTriggerListener* Get(GameObject* object);

    unsigned HandledPointerEvents() const override;
    void OnBeginDrag(PointerEventData& data) override { OnEventBeginDrag.Invoke(data); }
    void OnDrag(PointerEventData& data) override { OnEventDrag.Invoke(data); }
    void OnEndDrag(PointerEventData& data) override { OnEventEndDrag.Invoke(data); }
    void OnPointerDown(PointerEventData& data) override { OnEventPointerDown.Invoke(data); }
    void OnPointerClick(PointerEventData& data) override { OnEventPointClick.Invoke(data); }

    PointerEvent OnEventDrag;
    PointerEvent OnEventBeginDrag;
    PointerEvent OnEventEndDrag;
    PointerEvent OnEventPointerDown;
    PointerEvent OnEventPointClick;
};
