// The pointer path: receivers in order, the first to take a press owns its gesture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/PointerRouter.h"

namespace {

// Hears every event as "<name> down x", and takes presses (and hover moves) as told.
class Recorder : public PointerReceiver {
public:
    Recorder(std::string receiverName, std::vector<std::string>& sharedLog, bool takePresses, bool takeMoves = false)
        : name(std::move(receiverName)), log(sharedLog), takesPresses(takePresses), takesMoves(takeMoves) {}

    bool OnPointerDown(const glm::vec2& at) override { return Note("down", at, takesPresses); }
    bool OnPointerMove(const glm::vec2& at) override { return Note("move", at, takesMoves); }
    bool OnPointerUp(const glm::vec2& at) override { return Note("up", at, true); }

private:
    bool Note(const char* what, const glm::vec2& at, bool answer) {
        log.push_back(name + " " + what + " " + std::to_string(static_cast<int>(at.x)));
        return answer;
    }

    std::string name;
    std::vector<std::string>& log;
    bool takesPresses;
    bool takesMoves;
};

using Log = std::vector<std::string>;

} // namespace

TEST(PointerRouter, TheFirstReceiverToTakeAPressOwnsTheWholeGesture) {
    Log log;
    PointerRouter router;
    auto board = std::make_shared<Recorder>("board", log, true);
    auto button = std::make_shared<Recorder>("button", log, true);
    // Added behind first: the order, not the adding, puts the interface in front.
    router.Add(board, PointerRouter::WorldOrder);
    router.Add(button, PointerRouter::InterfaceOrder);

    router.Down({1, 0});
    router.Move({2, 0});
    router.Up({3, 0});
    EXPECT_EQ(log, (Log{"button down 1", "button move 2", "button up 3"}));
    EXPECT_FALSE(router.InGesture());
}

TEST(PointerRouter, APressLeftInFrontGoesToTheNextAndItsGestureStaysThere) {
    Log log;
    PointerRouter router;
    auto panel = std::make_shared<Recorder>("panel", log, false);
    auto board = std::make_shared<Recorder>("board", log, true);
    router.Add(panel, PointerRouter::InterfaceOrder);
    router.Add(board, PointerRouter::WorldOrder);

    router.Down({1, 0});
    EXPECT_EQ(router.Owner(), board.get());
    router.Move({2, 0});
    router.Down({3, 0}); // a lost release: the owner hears the press again
    router.Up({4, 0});
    EXPECT_EQ(log, (Log{"panel down 1", "board down 1", "board move 2", "board down 3", "board up 4"}));
}

TEST(PointerRouter, HoverMovesStopAtTheFirstReceiverThatTakesThem) {
    Log log;
    PointerRouter router;
    auto first = std::make_shared<Recorder>("first", log, false, true);
    auto second = std::make_shared<Recorder>("second", log, false);
    router.Add(second, 5);
    router.Add(first, 5); // equal orders: the one added first stays in front
    router.Move({1, 0});
    EXPECT_EQ(log, (Log{"second move 1", "first move 1"}));

    log.clear();
    router.Remove(second.get());
    router.Move({2, 0});
    router.Up({3, 0}); // a release without a gesture goes down the list too
    EXPECT_EQ(log, (Log{"first move 2", "first up 3"}));
}

TEST(PointerRouter, AReceiverThatIsGoneIsSkippedAndItsGestureEndsUnheard) {
    Log log;
    PointerRouter router;
    auto front = std::make_shared<Recorder>("front", log, true);
    auto back = std::make_shared<Recorder>("back", log, true);
    router.Add(front, 0);
    router.Add(back, 1);

    router.Down({1, 0});
    front.reset(); // gone in the middle of its gesture
    router.Move({2, 0});
    router.Up({3, 0});
    EXPECT_EQ(log, (Log{"front down 1"}));
    EXPECT_FALSE(router.InGesture());

    router.Down({4, 0});
    EXPECT_EQ(log.back(), "back down 4");
    EXPECT_EQ(router.ReceiverCount(), 1);
}

TEST(PointerRouter, InputFeedsThePathWhileItsOwnStateSeesEveryEvent) {
    Log log;
    Input input;
    auto front = std::make_shared<Recorder>("front", log, true);
    input.Pointers().Add(front, PointerRouter::InterfaceOrder);

    input.PointerDown({1, 0});
    input.PointerDown({2, 0}, 1); // another button: only a move on the path
    input.PointerUp({3, 0}, 1);
    input.PointerMove({4, 0});
    input.PointerUp({5, 0});
    EXPECT_EQ(log, (Log{"front down 1", "front move 2", "front move 3", "front move 4", "front up 5"}));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}
