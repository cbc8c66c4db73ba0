/*
 * Checks how the content paths move to an installed data folder when one exists beside the
 * executable, and stay put otherwise. Each test gets a fresh scratch prefix; whether
 * InstallContent is called decides which case it exercises.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Paths.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// A scratch prefix with an executable in games/ and, when asked, the data folder an
// install puts beside it.
class InstalledPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        prefix = fs::temp_directory_path() / ("installed-paths-" + std::to_string(::getpid()));
        fs::remove_all(prefix);
        fs::create_directories(prefix / "games");
        // An empty file is enough, since nothing runs it.
        std::ofstream(prefix / "games" / "towerconquest") << "";
    }
    void TearDown() override { fs::remove_all(prefix); }

    void InstallContent() { fs::create_directories(prefix / "share/games/towerconquest/content/Resources"); }
    std::string Executable() const { return (prefix / "games" / "towerconquest").string(); }

    TestWorld world;
    fs::path prefix;
};

} // namespace

TEST_F(InstalledPathsTest, AnInstalledCopyReadsTheDataInstalledBesideIt) {
    InstallContent();
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved before the comparison.
    const std::string data = fs::weakly_canonical(prefix / "share/games/towerconquest").string();

    EXPECT_EQ(Paths::UseInstalledContent(Executable()), data);
    EXPECT_EQ(Paths::ContentPath(), data + "/content");
    EXPECT_EQ(Paths::ResourcesPath(), data + "/content/Resources");
    EXPECT_EQ(Paths::BuiltResourcesPath(), data + "/Resources");
    EXPECT_EQ(Paths::StreamingAssetsPath(), data + "/StreamingAssets");
}

TEST_F(InstalledPathsTest, ABuildTreeRunKeepsItsPaths) {
    // Taken before the call, so the loop can show that a refused executable changes nothing.
    const std::string content = Paths::ContentPath();
    const std::string built = Paths::BuiltResourcesPath();
    const std::string streaming = Paths::StreamingAssetsPath();

    // Neither a program without a data folder beside it nor an empty path switches the paths; both
    // return an empty string.
    for (const std::string& executable : {Executable(), std::string()}) {
        EXPECT_EQ(Paths::UseInstalledContent(executable), "") << executable;
        EXPECT_EQ(Paths::ContentPath(), content);
        EXPECT_EQ(Paths::BuiltResourcesPath(), built);
        EXPECT_EQ(Paths::StreamingAssetsPath(), streaming);
    }
}

TEST_F(InstalledPathsTest, AContentFolderGivenLaterStillWins) {
    InstallContent();
    ASSERT_NE(Paths::UseInstalledContent(Executable()), "");

    // The later call wins, and ResourcesPath follows the new content folder.
    Paths::SetContentPath("/elsewhere/content");

    EXPECT_EQ(Paths::ContentPath(), "/elsewhere/content");
    EXPECT_EQ(Paths::ResourcesPath(), "/elsewhere/content/Resources");
}

TEST_F(InstalledPathsTest, TheRunningProgramKnowsItsOwnPath) {
    EXPECT_TRUE(fs::exists(Paths::ExecutablePath()));
}
