/*
 * Gives a test its own folder under the system's temporary directory and points Paths at it, with
 * a static reset before and after the test body. Derived fixtures work with folder and the save
 * path inside it, and one that overrides SetUp or TearDown has to call this version as well.
 */
#pragma once
// Fixture for tests that touch the player's data: a fresh persistent data folder
// per test and fresh process-wide state, both cleaned up afterwards.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/StaticReset.h"
#include "engine/platform/Paths.h"

class DataTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        StaticReset::ResetAll();
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart and the counter keeps tests of one
        // process apart, as in data_test_4711_0 and data_test_4711_1.
        folder = std::filesystem::temp_directory_path() /
                 ("data_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so leftovers of a crashed run may sit here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Paths::SetPersistentDataPath(folder.string());
    }

    void TearDown() override {
        StaticReset::ResetAll();
        // With an error_code, a failed removal does not throw out of the cleanup.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::filesystem::path SaveFile() const { return folder / "json" / "user.listone"; }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    static void WriteFile(const std::filesystem::path& file, const std::string& content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }

    std::filesystem::path folder;
};
