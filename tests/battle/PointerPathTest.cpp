// The board on the pointer path: what a receiver in front takes never reaches it.

#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "BattleBoard.h"
#include "engine/PointerRouter.h"

namespace {

// Stands for a button over the board: takes the presses it is told to take.
class FrontReceiver : public PointerReceiver {
public:
    bool OnPointerDown(const glm::vec2&) override {
        ++downs;
        return takes;
    }
    bool OnPointerMove(const glm::vec2&) override {
        ++moves;
        return false;
    }
    bool OnPointerUp(const glm::vec2&) override {
        ++ups;
        return true;
    }

    bool takes = true;
    int downs = 0;
    int moves = 0;
    int ups = 0;
};

class PointerPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        board.PlaceAndStart({Item({-8, 0, -10}, 15, 0), Item({0, 0, 8}, 5, 2)});
        board.world->GetInput().Pointers().Add(front, PointerRouter::InterfaceOrder);
    }

    BattleBoard board;
    std::shared_ptr<FrontReceiver> front = std::make_shared<FrontReceiver>();
};

TEST_F(PointerPathTest, APressTakenInFrontNeverReachesTheBoard) {
    board.Press(board.ScreenOfTower(0));
    EXPECT_FALSE(ItemConfig::IsDragging);
    EXPECT_EQ(board.Tower(0)->DraggedRoad(), nullptr);
    board.Move(board.ScreenOfTower(1));
    board.Release(board.ScreenOfTower(1));

    EXPECT_EQ(board.Tower(0)->RoadNum(), 0);
    EXPECT_EQ(ItemConfigManager::Instance()->DragIndex(), -1);
    // The whole gesture went to the receiver in front.
    EXPECT_EQ(front->downs, 1);
    EXPECT_EQ(front->moves, 2);
    EXPECT_EQ(front->ups, 1);
}

TEST_F(PointerPathTest, APressLeftInFrontReachesTheBoardAndLaysTheRoad) {
    front->takes = false;
    board.Press(board.ScreenOfTower(0));
    EXPECT_TRUE(ItemConfig::IsDragging);
    board.Move(board.ScreenOfTower(1));
    board.Release(board.ScreenOfTower(1));

    EXPECT_FALSE(ItemConfig::IsDragging);
    ASSERT_EQ(board.Tower(0)->RoadNum(), 1);
    EXPECT_EQ(board.Tower(0)->Roads()[0]->ItemInstanceID, board.Tower(1)->InstanceID());
    // Once the board owns the gesture, the front hears no more of it.
    EXPECT_EQ(front->downs, 1);
    EXPECT_EQ(front->moves, 0);
    EXPECT_EQ(front->ups, 0);
}

TEST_F(PointerPathTest, ASwipeTakenInFrontCutsNoRoad) {
    front->takes = false;
    board.Drag(0, 1);
    ASSERT_EQ(board.Tower(0)->RoadNum(), 1);
    const ObjectRef<ItemRoad> road = board.Tower(0)->Roads()[0];
    const glm::vec3 middle = road->transform()->position() + road->DirectionValue() * road->RoadLength() * 0.5f;
    const glm::vec3 side = glm::normalize(glm::cross(road->DirectionValue(), glm::vec3(0, 1, 0))) * 3.0f;

    front->takes = true;
    board.Press(BattleBoard::ScreenOf(middle - side));
    board.Move(BattleBoard::ScreenOf(middle));
    board.Release(BattleBoard::ScreenOf(middle + side));
    ASSERT_NE(road.Get(), nullptr);
    EXPECT_TRUE(road->RoadState());

    // The same swipe left to the board cuts it.
    front->takes = false;
    board.Press(BattleBoard::ScreenOf(middle - side));
    board.Move(BattleBoard::ScreenOf(middle));
    board.Release(BattleBoard::ScreenOf(middle + side));
    EXPECT_TRUE(road.Get() == nullptr || !road->RoadState());
}

} // namespace
