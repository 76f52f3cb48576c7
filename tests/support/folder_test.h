#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/own_temp_path.h"
#include "tests/support/platform_paths.h"

// A test with a fresh folder of its own (ownTempPath), emptied before it runs and removed when
// it ends.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quarnel::testing::ownTempPath("folder");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A name in the folder as the UTF-8 path the engine is given.
    std::string pathOf(const std::string& name) const { return utf8(dir_ / fromUtf8(name)); }

    std::filesystem::path dir_;
};
