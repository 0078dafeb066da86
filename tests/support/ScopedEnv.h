#pragma once
// Sets (or unsets) an environment variable for a scope and puts the old value
// back when the scope ends:
//
//   Kova::Test::ScopedEnv home("HOME", folder.Folder("home"));
//   Kova::Test::ScopedEnv noData("XDG_DATA_HOME", std::nullopt);

#include <cstdlib>
#include <optional>
#include <string>

namespace Kova::Test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        Set(value);
    }
    ~ScopedEnv() { Set(mOld); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Changes the value again within the scope.
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(mName.c_str(), value->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};

} // namespace Kova::Test
