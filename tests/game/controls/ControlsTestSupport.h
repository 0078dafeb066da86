#pragma once
// What the skinned-control tests share: a framework application object (not
// initialised: no window, no display) that records the sounds asked of it,
// and a controls host whose answers the test sets.

#include "framework/app/KovaAppBase.h"
#include "game/controls/ControlsHost.h"
#include "platform/Process.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <string>
#include <vector>

namespace Kova::Test {

class ControlsApp : public KovaAppBase {
public:
    ControlsApp()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        product.productName = "ControlsTest";
        product.registryKey = "TestMaker\\ControlsTest";
    }

    void PlaySound(int soundId) override { played.push_back(soundId); }

    std::vector<int> played;

private:
    TempFolder mRoot{"kova-controls"};
    ScopedEnv mConfig{"XDG_CONFIG_HOME", mRoot.Folder("config")};
    ScopedEnv mData{"XDG_DATA_HOME", mRoot.Folder("share")};
};

// Gives a sound id reference (an int of Res) a value of the test's for its length.
class ScopedSoundId {
public:
    ScopedSoundId(int& reference, int value) : mReference(reference), mOld(reference) { reference = value; }
    ~ScopedSoundId() { mReference = mOld; }
    ScopedSoundId(const ScopedSoundId&) = delete;
    ScopedSoundId& operator=(const ScopedSoundId&) = delete;

private:
    int& mReference;
    int mOld;
};

class FakeControlsHost : public ControlsHost {
public:
    FakeControlsHost() { ControlsHost::Set(this); }
    ~FakeControlsHost() override { ControlsHost::Set(nullptr); }

    bool IsScreenSliding() const override { return sliding; }
    bool IsMainMenuShown() const override { return mainMenu; }

    bool sliding = false;
    bool mainMenu = false;
};

} // namespace Kova::Test
