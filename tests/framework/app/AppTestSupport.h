#pragma once
// Helpers of the application tests: private folders for the settings store,
// the user's data and the instance lock, a headless video driver, and a fake
// millisecond clock.

#include "platform/Library.h"
#include "platform/Time.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Kova::AppTest {

using Kova::Test::ScopedEnv;
using Kova::Test::TempFolder;

// The build's modules/ folder (the music libraries the application loads)
// searched while a test runs; the test programs do not sit beside it.
class ModulesFolder {
public:
    ModulesFolder() { Platform::SetLibraryFolder(Platform::ProgramFolder() + "/../modules"); }
    ~ModulesFolder() { Platform::SetLibraryFolder(""); }
    ModulesFolder(const ModulesFolder&) = delete;
    ModulesFolder& operator=(const ModulesFolder&) = delete;
};

// GetTickCount, timeGetTime and Sleep on a clock that only moves when told.
class FakeClock {
public:
    DWORD now = 100000;
    std::vector<DWORD> sleeps;

    FakeClock()
    {
        Platform::SetTickSource([this] { return now; });
        Platform::SetSleepHandler([this](DWORD ms) {
            sleeps.push_back(ms);
            now += ms;
        });
    }
    ~FakeClock()
    {
        Platform::SetTickSource({});
        Platform::SetSleepHandler({});
    }
};

// The user folders of one test, all inside one temporary folder, a video
// driver that needs no display and a dummy audio driver.
class UserFolders {
public:
    UserFolders()
        : config("XDG_CONFIG_HOME", root.Folder("config")), data("XDG_DATA_HOME", root.Folder("share")),
          runtime("XDG_RUNTIME_DIR", root.Folder("runtime"))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    TempFolder root{"kova-app"};
    ScopedEnv config;
    ScopedEnv data;
    ScopedEnv runtime;
    ModulesFolder modules;
};

} // namespace Kova::AppTest
