#pragma once
// Stored expected outputs ("goldens") beside the tests. KOVA_UPDATE_GOLDENS=1
// rewrites them instead of comparing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// The list of named values that the simulation's determinism tests reach (state
// and contact hashes): one file, so that a deliberate renewal is one reviewed
// change and its diff names every state that moved.
inline std::string DeterminismGoldenPath()
{
    return std::string(KOVA_TEST_SOURCE_DIR) + "/golden/determinism.txt";
}

// Compares `value` with the line "name value" of the list at `path`, or stores
// it there when updating (the other lines stay; tests running side by side
// take turns through a lock).
inline void CheckGoldenValue(const std::string& path, const std::string& name, const std::string& value)
{
    const auto read = [&path] {
        std::map<std::string, std::string> values;
        std::ifstream file(path, std::ios::binary);
        std::string line;
        while (std::getline(file, line)) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos)
                values[line.substr(0, space)] = line.substr(space + 1);
        }
        return values;
    };
    if (UpdatingGoldens()) {
        const std::filesystem::path lockPath = std::filesystem::temp_directory_path() / "kova-goldens.lock";
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0) << lockPath;
        ::flock(lock, LOCK_EX);
        std::map<std::string, std::string> values = read();
        values[name] = value;
        const std::string temporary = path + ".new";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            for (const auto& [key, stored] : values)
                file << key << ' ' << stored << '\n';
        }
        std::filesystem::rename(temporary, path);
        ::close(lock);
        return;
    }
    const std::map<std::string, std::string> values = read();
    const auto found = values.find(name);
    ASSERT_NE(found, values.end()) << "no golden value " << name << " in " << path
                                   << " (KOVA_UPDATE_GOLDENS=1 writes it)";
    EXPECT_EQ(value, found->second) << name << " differs from " << path;
}

inline void CheckDeterminismGolden(const std::string& name, const std::string& value)
{
    CheckGoldenValue(DeterminismGoldenPath(), name, value);
}

} // namespace Kova::Test
