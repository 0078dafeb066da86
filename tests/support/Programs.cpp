#include "tests/support/Programs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace Kova::Test {

bool ProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return true;
        start = end + 1;
    }
    return false;
}

bool RunningInCi()
{
    const char* ci = std::getenv("CI");
    if (ci == nullptr)
        return false;
    const std::string value = ci;
    return !value.empty() && value != "0" && value != "false";
}

bool RequireProgram(const std::string& name)
{
    if (ProgramOnPath(name))
        return true;
    if (RunningInCi())
        ADD_FAILURE() << name << " is not installed; under CI a test that cannot run fails (tools/packages.txt)";
    else
        [&] { GTEST_SKIP() << name << " is not installed"; }();
    return false;
}

} // namespace Kova::Test
