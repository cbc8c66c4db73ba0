// The safe writer's last step, the rename over the target: when it fails the
// write is a failure, the target is untouched and no temporary file is left.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/SafeFiles.h"
#include "support/TestWorld.h"

TEST(SafeFilesRename, ARenameThatFailsIsNoSavedFile) {
    TestWorld world;
    const std::string target = world.DataFolder() + "/save";
    const std::string temporary = target + ".tmp";
    // A folder with something in it cannot be replaced by a file.
    std::filesystem::create_directories(target);
    std::ofstream(target + "/inside") << "kept";

    std::string error;
    EXPECT_FALSE(SafeFiles::WriteReplacing(target, temporary, "new content", error));
    EXPECT_NE(error.find("cannot rename over " + target), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(target)) << "the target is as it was";
    EXPECT_TRUE(std::filesystem::exists(target + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(temporary)) << "the temporary file goes";

    // The same write to a plain target succeeds, so the failure above was the rename's.
    const std::string plain = world.DataFolder() + "/plain";
    ASSERT_TRUE(SafeFiles::WriteReplacing(plain, plain + ".tmp", "new content", error)) << error;
    std::ifstream written(plain);
    std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "new content");
}
