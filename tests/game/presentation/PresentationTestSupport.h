#pragma once
// The presentation tests' application: a framework application object (not
// initialised: no window, no display) in private user folders, with the
// update counter, volumes and music interface the tests set.

#include "framework/app/KovaAppBase.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/presentation/PhysObjLinks.h"
#include "platform/Process.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kova::Test {

class PresentationApp : public KovaAppBase {
public:
    PresentationApp()
    {
        product.productName = "PresentationTest";
        product.registryKey = "TestMaker\\PresentationTest";
    }
};

// Private user folders and headless drivers for one test.
class PresentationEnvironment {
public:
    PresentationEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Platform::SetCommandLineForTesting(&mCommandLine);
    }
    ~PresentationEnvironment() { Platform::SetCommandLineForTesting(nullptr); }
    PresentationEnvironment(const PresentationEnvironment&) = delete;
    PresentationEnvironment& operator=(const PresentationEnvironment&) = delete;

    TempFolder root{"kova-presentation"};
    ScopedEnv config{"XDG_CONFIG_HOME", root.Folder("config")};
    ScopedEnv data{"XDG_DATA_HOME", root.Folder("share")};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", root.Folder("runtime")};

private:
    const std::string mCommandLine = "presentation-test";
};

// A physics object as the board would link it: one number in its stream, and
// a centre of (value, 2 value).
struct LinkedObject : RefCount {
    int value = 0;
};

// The board's links for the length of a test.
class TestLinks : public PhysObjLinks {
public:
    TestLinks() { SetPhysObjLinks(this); }
    ~TestLinks() override { SetPhysObjLinks(nullptr); }
    TestLinks(const TestLinks&) = delete;
    TestLinks& operator=(const TestLinks&) = delete;

    void SyncRef(DataSync& sync, PhysObjLink& link) override
    {
        RefPtr<LinkedObject> object(static_cast<LinkedObject*>(link.Get()));
        SyncFactoryRef<LinkedObject>(
            object, sync, [](LinkedObject&) { return 7; },
            [](int type) { return type == 7 ? new LinkedObject : nullptr; },
            [](LinkedObject& o, DataSync& s) { s.SyncInt32(o.value); });
        link = object.Get();
    }
    Vector2 GetCenter(const RefCount& object) const override
    {
        const float v = static_cast<float>(static_cast<const LinkedObject&>(object).value);
        return {v, 2 * v};
    }
};

// A stream written at a version.
inline std::vector<std::uint8_t> WriteStream(int version, const std::function<void(DataSync&)>& body)
{
    DataWriter writer;
    writer.OpenMemory(64);
    DataSync sync(writer);
    sync.SetVersion(version);
    body(sync);
    writer.FlushBits();
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

// Reads a stream at a version; answers whether the reader took every byte.
inline bool ReadStream(int version, const std::vector<std::uint8_t>& bytes,
                       const std::function<void(DataSync&)>& body)
{
    DataReader reader;
    reader.OpenMemory(bytes.data(), bytes.size(), false);
    DataSync sync(reader);
    sync.SetVersion(version);
    body(sync);
    return !reader.HasBytesLeft(1);
}

} // namespace Kova::Test
