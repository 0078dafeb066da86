// Replays re-simulate the motion paths: 200 objects over every path type,
// stepped 10,000 times, must stream to the same bytes in every build (the
// debug sanitizer build and the optimised one reach this same golden).

#include "framework/core/Md5.h"
#include "framework/resources/DataSync.h"
#include "game/content/Edition.h"
#include "game/physics/PhysObj.h"
#include "tests/support/Goldens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Kova {
namespace {

// Placed by its centre, so that parents and paths see it move.
class Token : public PhysObj {
public:
    void SetPos(float x, float y) override
    {
        mLeft = x - 5;
        mRight = x + 5;
        mTop = y - 5;
        mBottom = y + 5;
    }
};

std::vector<RefPtr<PhysObj>> MakeObjects()
{
    std::vector<RefPtr<PhysObj>> objects;
    for (int i = 0; i < 200; ++i) {
        RefPtr<PhysObj> object(new Token);
        object->SetPos(static_cast<float>(20 + (i * 53) % 600), static_cast<float>(30 + (i * 29) % 500));
        object->EnsureMover();
        Mover& mover = *object->mMover;
        mover.mType = i % 31 - 15;
        mover.mRadius = 10 + i % 40;
        mover.mRadius2 = i % 3 == 0 ? 0 : 5 + i % 17;
        mover.mPeriod = 20 + (i * 37) % 400;
        mover.mPhase = static_cast<float>(i % 10) / 10;
        mover.mOffset = (i * 13) % 90 - 45;
        mover.mMoveRotation = i % 4 == 0 ? 0.1f * static_cast<float>(i % 7) : 0;
        mover.mMaxAngle = i % 6 == 0 ? 0 : 0.05f * static_cast<float>(i % 30);
        mover.mBaseRotation = 0.01f * static_cast<float>(i);
        if (i % 5 == 0) {
            mover.mPause1 = 10 + i % 25;
            mover.mPhase1 = i % 60;
            mover.mPause2 = i % 2 == 0 ? 15 : 0;
            mover.mPhase2 = 60 + i % 40;
            mover.mPostDelayPhase = static_cast<float>(i % 9) / 9 - 0.5f;
        }
        if (i % 7 == 6)
            PhysObj::CopyMover(*object, objects.back().Get());
        if (i % 11 == 0)
            object->mMoving = false;
        objects.push_back(object);
    }
    return objects;
}

std::string HashOfStream(const std::vector<RefPtr<PhysObj>>& objects)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(4096);
    sync.SetVersion(StreamVersion);
    for (const RefPtr<PhysObj>& object : objects)
        object->Sync(sync);
    Md5Context context;
    Md5Init(context);
    Md5Update(context, writer.GetData(), writer.GetDataLength());
    const Md5Digest digest = Md5Final(context);
    std::string text;
    for (const std::uint8_t byte : digest) {
        char hex[3];
        std::snprintf(hex, sizeof(hex), "%02x", byte);
        text += hex;
    }
    return text;
}

TEST(PhysObjDeterminism, TenThousandStepsOfEveryPathHashAlike)
{
    std::vector<RefPtr<PhysObj>> objects = MakeObjects();
    for (int step = 1; step <= 10000; ++step) {
        for (const RefPtr<PhysObj>& object : objects)
            object->Update();
        if (step % 1000 == 0) {
            // Stops scheduled now and then, and a slow-motion placement.
            for (std::size_t i = 0; i < objects.size(); i += 9)
                objects[i]->StepMoverToNextStop(i % 2 == 0 ? 0.5f : -0.25f, (step / 1000) % 2 == 0);
            for (std::size_t i = 3; i < objects.size(); i += 13)
                objects[i]->Interpolate(0.375f);
        }
    }
    Kova::Test::CheckDeterminismGolden("physics.object_paths.stream", HashOfStream(objects));
}

} // namespace
} // namespace Kova
