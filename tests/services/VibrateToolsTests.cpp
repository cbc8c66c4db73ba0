// Vibration: no vibrator on desktop; with a bridge, the switch decides.

#include <gtest/gtest.h>

#include "data/save/UserDataManager.h"
#include "services/VibrateTools.h"
#include "support/TestWorld.h"

namespace {

// Stands in for the Android classes: records what the game asks of them.
struct Calls {
    // Calls are kept in the order they were made, so the tests check the sequence as well as the
    // content.
    std::vector<std::string> lines;
};

// Each lookup returns another fake that writes to the same record, so a chain of calls can be read
// back from the lines.
class FakeObject : public AndroidObject {
public:
    FakeObject(std::string objectName, Calls& record) : name(std::move(objectName)), calls(record) {}
    std::unique_ptr<AndroidObject> GetStatic(const std::string& field) override {
        calls.lines.push_back(name + "." + field);
        return std::make_unique<FakeObject>(field, calls);
    }
    std::unique_ptr<AndroidObject> CallObject(const std::string& method, const std::string& argument) override {
        calls.lines.push_back(name + "." + method + "(" + argument + ")");
        // The new object is named after the argument, not the method: asking getSystemService for
        // vibrator gives an object whose calls are logged as vibrator.vibrate(20).
        return std::make_unique<FakeObject>(argument, calls);
    }
    void Call(const std::string& method) override { calls.lines.push_back(name + "." + method + "()"); }
    void Call(const std::string& method, std::int64_t argument) override {
        calls.lines.push_back(name + "." + method + "(" + std::to_string(argument) + ")");
    }

private:
    std::string name;
    Calls& calls;
};

} // namespace

TEST(VibrateTools, OnDesktopThereIsNoVibratorAndNothingHappens) {
    TestWorld world;
    // The switch is on, so it cannot be what keeps the calls below quiet.
    UserDataManager::Instance()->UpdateVibrate(1);
    VibrateTools::Instance()->StartVibrate(20);
    VibrateTools::Instance()->Cancel();
    EXPECT_FALSE(VibrateTools::Instance()->HasVibrator());
}

TEST(VibrateTools, ThroughTheBridgeTheSwitchDecides) {
    TestWorld world;
    Calls calls;
    // The bridge is installed before the tools are first asked for, so their lookup goes through
    // the fakes.
    AndroidBridge::Install([&](const std::string& className) { return std::make_unique<FakeObject>(className, calls); });
    VibrateTools& tools = *VibrateTools::Instance();
    ASSERT_TRUE(tools.HasVibrator());
    const std::string player = VibrateTools::PlayerClassName;
    // The whole list is compared, so a repeated or additional lookup would fail too.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{player + ".currentActivity",
                                                     "currentActivity.getSystemService(vibrator)"}));

    // The lookups are dropped from the record so that the next check sees only what StartVibrate
    // asks for.
    calls.lines.clear();
    UserDataManager::Instance()->UpdateVibrate(0);
    tools.StartVibrate(20);
    EXPECT_TRUE(calls.lines.empty()) << "vibration is switched off";

    UserDataManager::Instance()->UpdateVibrate(1);
    tools.StartVibrate(20);
    tools.Cancel();
    // No lookup lines appear here, so the vibrator found earlier is used again.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"vibrator.vibrate(20)", "vibrator.cancel()"}));

    calls.lines.clear();
    // The switch is still on, so the silence that follows comes from Dispose.
    tools.Dispose();
    tools.StartVibrate(20);
    tools.Cancel();
    EXPECT_TRUE(calls.lines.empty());
    EXPECT_FALSE(tools.HasVibrator());
}
