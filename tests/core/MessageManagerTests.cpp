/*
 * Drives a static message bus that ties a message name to an ordered list of subscribers sharing
 * one parameter list. The fixture resets global state, then a test subscribes delegates bound to
 * local listeners, broadcasts, and compares the listeners' text logs with the captured error log.
 * Subscriptions live in the bus and not in the fixture, so each test relies on the reset to start
 * with no names taken. Error texts are compared exactly, spacing included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MessageManager.h"
#include "engine/StaticReset.h"

namespace {

// Every handler appends the label and its arguments as text, so one vector comparison checks who
// was called, in what order and with which values. The tests fill it as an aggregate, {{}, "a"},
// which depends on calls being declared before label.
struct Listener {
    std::vector<std::string> calls;
    std::string label;
    void OnPlain() { calls.push_back(label + ":plain"); }
    void OnInt(int value) { calls.push_back(label + ":int " + std::to_string(value)); }
    void OnFloat(float value) { calls.push_back(label + ":float " + std::to_string(value)); }
    void OnTwo(int a, int b) { calls.push_back(label + ":two " + std::to_string(a) + "," + std::to_string(b)); }
    void OnThree(int a, std::string b, bool c) { calls.push_back(label + ":three " + std::to_string(a) + b + (c ? "!" : "")); }
};

class MessageBusTest : public ::testing::Test {
protected:
    // Delegates from an earlier test hold the addresses of listeners that went out of scope with
    // it, so the bus must be emptied before the next broadcast. The log capture is a member and is
    // already constructed when this runs.
    void SetUp() override { StaticReset::ResetAll(); }
    LogCapture capture;
};

} // namespace

TEST_F(MessageBusTest, SubscribersAreCalledInOrderForEveryArity) {
    Listener a{{}, "a"};
    Listener b{{}, "b"};
    MessageManager::AddListener("plain", Delegate<>(&a, &Listener::OnPlain));
    MessageManager::AddListener("plain", Delegate<>(&b, &Listener::OnPlain));
    MessageManager::AddListener<int>("one", Delegate<int>(&a, &Listener::OnInt));
    MessageManager::AddListener<int, int>("two", Delegate<int, int>(&a, &Listener::OnTwo));
    MessageManager::AddListener<int, std::string, bool>("three", Delegate<int, std::string, bool>(&b, &Listener::OnThree));

    MessageManager::BroadMessage("plain");
    MessageManager::BroadMessage<int>("one", 7);
    MessageManager::BroadMessage<int, int>("two", 1, 2);
    // The types are spelled out to name the same parameter list as the subscription; a bare "x" is
    // a character array, not a std::string.
    MessageManager::BroadMessage<int, std::string, bool>("three", 3, "x", true);

    EXPECT_EQ(a.calls, (std::vector<std::string>{"a:plain", "a:int 7", "a:two 1,2"}));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"b:plain", "b:three 3x!"}));
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST_F(MessageBusTest, TheFirstSubscriberFixesTheKind) {
    Listener a{{}, "a"};
    MessageManager::AddListener<int>("score", Delegate<int>(&a, &Listener::OnInt));
    MessageManager::AddListener<float>("score", Delegate<float>(&a, &Listener::OnFloat));
    EXPECT_TRUE(capture.HasError("the messageName is existscore"));

    // The name still belongs to the int subscriber, because the refused float one left no trace.
    // The mismatch is logged and nobody is called.
    MessageManager::BroadMessage<float>("score", 1.5f);
    EXPECT_TRUE(capture.HasError("the call Back is null, the callBack type is not samescore"));
    EXPECT_TRUE(a.calls.empty());
    MessageManager::BroadMessage<int>("score", 4);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"a:int 4"}));
}

TEST_F(MessageBusTest, UnknownNamesAndRemovalTexts) {
    Listener a{{}, "a"};
    MessageManager::BroadMessage("OnHandleScore");
    EXPECT_TRUE(capture.HasError("the message name is not existOnHandleScore"));

    // Drops the broadcast's error so that the exact list below holds removal errors alone.
    capture.Clear();
    MessageManager::RemoveListener("none0", Delegate<>(&a, &Listener::OnPlain));
    MessageManager::RemoveListener<int>("none1", Delegate<int>(&a, &Listener::OnInt));
    MessageManager::RemoveListener<int, int>("none2", Delegate<int, int>(&a, &Listener::OnTwo));
    MessageManager::RemoveListener<int, std::string, bool>("none3", Delegate<int, std::string, bool>(&a, &Listener::OnThree));
    // Four removals give three lines: the three-argument form is silent for an unknown name, and
    // only the two-argument text has a space before the name.
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"the message name is not existnone0",
                                                          "the message name is not existnone1",
                                                          "the message name is not exist none2"}));
}

TEST_F(MessageBusTest, RemovingTheLastSubscriberForgetsTheName) {
    Listener a{{}, "a"};
    const Delegate<int> onInt(&a, &Listener::OnInt);
    MessageManager::AddListener<int>("n", onInt);
    MessageManager::AddListener<int>("n", onInt);
    MessageManager::BroadMessage<int>("n", 1);
    EXPECT_EQ(a.calls.size(), 2u); // twice subscribed, twice called

    // Takes away one of the two equal registrations, so the next broadcast adds one call: 2 + 1 =
    // 3.
    MessageManager::RemoveListener<int>("n", onInt);
    MessageManager::BroadMessage<int>("n", 2);
    EXPECT_EQ(a.calls.size(), 3u);

    MessageManager::RemoveListener<int>("n", onInt);
    EXPECT_FALSE(MessageManager::IsExist("n"));
    MessageManager::BroadMessage<int>("n", 3);
    EXPECT_TRUE(capture.HasError("the message name is not existn"));

    // Free again: another kind may take the name.
    MessageManager::AddListener<float>("n", Delegate<float>(&a, &Listener::OnFloat));
    MessageManager::BroadMessage<float>("n", 0.5f);
    EXPECT_EQ(a.calls.back(), "a:float 0.500000");
}

TEST_F(MessageBusTest, ASubscriberMayUnsubscribeDuringABroadcast) {
    Listener a{{}, "a"};
    Delegate<> self;
    // The lambda captures self by reference, so it sees the finished delegate when it runs and can
    // remove an equal one. Removing the current entry must not skip the next: the first broadcast
    // logs two calls, the second only the plain one, making three.
    self = Delegate<>::FromCallable([&] { MessageManager::RemoveListener("once", self); a.OnPlain(); });
    MessageManager::AddListener("once", self);
    MessageManager::AddListener("once", Delegate<>(&a, &Listener::OnPlain));
    MessageManager::BroadMessage("once");
    EXPECT_EQ(a.calls.size(), 2u);
    MessageManager::BroadMessage("once");
    EXPECT_EQ(a.calls.size(), 3u);
}
