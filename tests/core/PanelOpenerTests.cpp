// The panel-type port: panel names both ways, and the opener's silent default.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PanelOpener.h"
#include "support/TestWorld.h"

TEST(PanelOpener, EveryPanelTypeNameReadsBackAsItsType) {
    // Walks the underlying values from 0, so it depends on the enumerators having no gaps and on
    // PVPSettlementPanel being the last; one placed after it would go unchecked.
    for (int value = 0; value <= static_cast<int>(PanelType::PVPSettlementPanel); ++value) {
        const auto type = static_cast<PanelType>(value);
        PanelType parsed = PanelType::None;
        EXPECT_TRUE(ParsePanelType(PanelTypeName(type), parsed)) << value;
        EXPECT_EQ(parsed, type);
    }
    EXPECT_STREQ(PanelTypeName(PanelType::LoadingPanel), "LoadingPanel");
    EXPECT_STREQ(PanelTypeName(static_cast<PanelType>(99)), "Unknown");

    PanelType untouched = PanelType::TipPanel;
    // Matching is case-sensitive, the fallback text "Unknown" is not itself a name, and a failed
    // parse leaves the output argument as it was.
    EXPECT_FALSE(ParsePanelType("loadingpanel", untouched));
    EXPECT_FALSE(ParsePanelType("Unknown", untouched));
    EXPECT_EQ(untouched, PanelType::TipPanel);
}

namespace {
// Writes to a vector owned by the test, because the service itself is handed over to PanelOpener.
// That vector must outlive every call made through the service.
class Recording : public PanelService {
public:
    explicit Recording(std::vector<std::string>& log) : calls(log) {}
    void Open(PanelType type) override { calls.push_back(std::string("open ") + PanelTypeName(type)); }
    void Close(PanelType type) override { calls.push_back(std::string("close ") + PanelTypeName(type)); }

private:
    std::vector<std::string>& calls;
};
} // namespace

TEST(PanelOpener, OpensThroughTheInstalledServiceAndIsSilentWithoutOne) {
    StaticReset::ResetAll();
    EXPECT_FALSE(PanelOpener::IsInstalled());
    PanelOpener::Open(PanelType::DiePanel); // nobody to open it: nothing happens

    // The game's wiring installs the panel manager.
    TestWorld world;
    EXPECT_TRUE(PanelOpener::IsInstalled());

    std::vector<std::string> calls;
    // Replaces the service the world installed, so the calls below reach the recorder and no real
    // panel.
    PanelOpener::Install(std::make_unique<Recording>(calls));
    PanelOpener::Open(PanelType::DiePanel);
    PanelOpener::Close(PanelType::BattlePanel);
    EXPECT_EQ(calls, (std::vector<std::string>{"open DiePanel", "close BattlePanel"}));
}
