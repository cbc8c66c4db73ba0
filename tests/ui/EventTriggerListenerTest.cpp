// The listener that forwards any UI object's pointer events to code.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "ui/EventTriggerListener.h"
#include "ui/UiScene.h"

namespace {
// Checks that a listener fetched from a UI object passes the pointer input sent through Events()
// on to the callbacks attached to it. The tests that send input give the widget an Image first,
// then press at positions converted by Screen(). The callbacks write into locals captured by
// reference, so those locals must outlive the presses.
class EventTriggerListenerTest : public UiScene {};
} // namespace

TEST_F(EventTriggerListenerTest, GetAddsOneListenerAndReturnsItAgain) {
    GameObject* area = Widget("Area", {0.0f, 0.0f}, {300.0f, 300.0f});
    EventTriggerListener* first = EventTriggerListener::Get(area);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EventTriggerListener::Get(area), first);
    EXPECT_EQ(area->GetComponents<EventTriggerListener>().size(), 1u);
    EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
}

TEST_F(EventTriggerListenerTest, AnAreaAnswersOnlyTheEventsItHasHandlersFor) {
    GameObject* area = Widget("Area", {0.0f, 0.0f}, {300.0f, 300.0f});
    area->AddComponent<Image>();
    EventTriggerListener* listener = EventTriggerListener::Get(area);
    // What the listener answers follows from the handlers attached: nothing at first, then Down
    // alone once a Down handler is added.
    EXPECT_EQ(listener->HandledPointerEvents(), 0u);

    int downs = 0;
    int clicks = 0;
    listener->OnEventPointerDown.AddListener([&](PointerEventData&) { ++downs; });
    EXPECT_TRUE(listener->Handles(PointerEvent::Down));
    EXPECT_FALSE(listener->Handles(PointerEvent::Click));
    EXPECT_FALSE(listener->Handles(PointerEvent::Drag));

    EXPECT_TRUE(Events().PointerDown(Screen({360.0f, 780.0f})));
    Events().PointerUp(Screen({360.0f, 780.0f}));
    EXPECT_EQ(downs, 1);

    listener->OnEventPointClick.AddListener([&](PointerEventData&) { ++clicks; });
    Events().PointerDown(Screen({360.0f, 780.0f}));
    Events().PointerUp(Screen({360.0f, 780.0f}));
    // The Down handler has now heard both presses, while the click handler was attached after the
    // first press and release and so counts only the second.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTriggerListenerTest, DragHandlersHearTheWholeDrag) {
    GameObject* area = Widget("Area", {0.0f, 0.0f}, {600.0f, 600.0f});
    area->AddComponent<Image>();
    EventTriggerListener* listener = EventTriggerListener::Get(area);
    std::string heard;
    listener->OnEventBeginDrag.AddListener([&](PointerEventData&) { heard += "B"; });
    listener->OnEventDrag.AddListener([&](PointerEventData&) { heard += "D"; });
    listener->OnEventEndDrag.AddListener([&](PointerEventData&) { heard += "E"; });

    Events().PointerDown(Screen({360.0f, 780.0f}));
    Events().PointerMove(Screen({360.0f, 880.0f}));
    Events().PointerMove(Screen({360.0f, 980.0f}));
    Events().PointerUp(Screen({360.0f, 980.0f}));
    // The first move both begins the drag and reports it, giving B and D; the second adds a D and
    // the release an E.
    EXPECT_EQ(heard, "BDDE");
}
