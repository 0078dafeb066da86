#pragma once
// Stored expected outputs ("goldens") beside the tests. KOVA_UPDATE_GOLDENS=1
// rewrites them instead of comparing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Kova::Test {

inline bool UpdatingGoldens()
{
    const char* value = std::getenv("KOVA_UPDATE_GOLDENS");
    return value != nullptr && std::string(value) == "1";
}

// Compares the text with the stored file at `path`, or stores it when updating.
inline void CheckTextGolden(const std::string& path, const std::string& text)
{
    if (UpdatingGoldens()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "no golden " << path << " (KOVA_UPDATE_GOLDENS=1 writes it)";
    std::ostringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(text, stored.str()) << "the outcome differs from " << path;
}

} // namespace Kova::Test
