// Replays, the computer player's look-ahead and instant replays re-simulate
// the narrow phase: balls dropped through a 10 by 10 peg grid with walls,
// ramps, a brick peg and a spinning bar, every obstacle a candidate of every
// ball, must stream to the same bytes after 2,000 steps in every build (the
// debug sanitizer build and the optimised one check this same golden value).

#include "framework/core/Md5.h"
#include "framework/resources/DataSync.h"
#include "game/physics/Ball.h"
#include "game/physics/Brick.h"
#include "game/content/Edition.h"
#include "game/physics/Line.h"
#include "game/physics/Poly.h"
#include "tests/support/SyncBytes.h"
#include "tests/support/Goldens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kova {
namespace {

int gContactCount = 0;

// Lights the pegs the balls touch, so that the contacts reach the streams.
struct LightPegs final : ContactListener {
    void OnContact(PhysObj& a, PhysObj& b) override
    {
        ++gContactCount;
        for (PhysObj* object : {&a, &b}) {
            if (object->mPegInfo && !object->mPegInfo->mHit)
                object->mPegInfo->SetHitState(true);
        }
    }
} gLightPegs;

struct Scene {
    std::vector<RefPtr<PhysObj>> obstacles;
    std::vector<RefPtr<Ball>> balls;
    std::vector<Vector2> drops;
};

Scene MakeScene(SerialCounter& serials)
{
    Scene scene;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            RefPtr<Ball> peg(new Ball(true, &serials));
            peg->SetRadius(10);
            peg->SetPos(static_cast<float>(118 + 45 * column + (row % 2) * 22), static_cast<float>(120 + 34 * row));
            peg->SetHasPegInfo(true);
            scene.obstacles.push_back(peg);
        }
    }
    scene.obstacles.push_back(new Line(40, 0, 40, 560, &serials));
    scene.obstacles.push_back(new Line(610, 560, 610, 0, &serials));
    scene.obstacles.push_back(new Line(40, 470, 250, 530, &serials));
    RefPtr<Line> ramp(new Line(610, 470, 400, 530, &serials));
    ramp->mBouncy = 0.5f;
    scene.obstacles.push_back(ramp);

    RefPtr<Brick> brick(new Brick(&serials));
    brick->SetPos(350, 80);
    brick->BuildOutline();
    brick->SetHasPegInfo(true);
    scene.obstacles.push_back(brick);

    RefPtr<Poly> bar = Poly::PolyFromRect(265, 455, 121, 11, &serials);
    bar->EnsureMover();
    bar->mMover->mType = 8;
    bar->mMover->mPeriod = 300;
    scene.obstacles.push_back(bar);

    for (int i = 0; i < 6; ++i) {
        RefPtr<Ball> ball(new Ball(false, &serials));
        ball->mSoundsOn = false;
        scene.drops.push_back({static_cast<float>(100 + 85 * i) + 0.37f * static_cast<float>(i), 30});
        ball->Teleport(scene.drops.back().x, scene.drops.back().y);
        ball->SetVelocity(i % 2 == 0 ? 0.3f : -0.45f, 0);
        if (i == 4)
            ball->SetBounceMode(BounceModeSuper);
        if (i == 5)
            ball->mFireball = true;
        scene.balls.push_back(ball);
    }
    return scene;
}

void Step(Scene& scene, int step)
{
    for (const RefPtr<PhysObj>& object : scene.obstacles)
        object->Update();
    // A ball joins every 150 steps; one that falls out starts again at its drop.
    const std::size_t active = std::min<std::size_t>(scene.balls.size(), static_cast<std::size_t>(step / 150 + 1));
    std::vector<PhysObj*> candidates;
    for (std::size_t i = 0; i < active; ++i) {
        Ball& ball = *scene.balls[i];
        ball.Update();
        for (std::size_t j = i + 1; j < active; ++j)
            Ball::CollideBalls(ball, *scene.balls[j], &gLightPegs);
        candidates.clear();
        for (const RefPtr<PhysObj>& object : scene.obstacles)
            candidates.push_back(object.Get());
        Ball::SweepBall(ball, candidates, nullptr, &gLightPegs);
        if (!ball.mAdvanced)
            ball.MoveByVelocity();
        if (ball.mPos.y > 620) {
            ball.Teleport(scene.drops[i].x, scene.drops[i].y);
            ball.SetVelocity(0, 0);
        }
    }
}

std::string HashOfStreams(const Scene& scene)
{
    const std::vector<std::uint8_t> bytes = Kova::Test::WriteBytes(StreamVersion, [&](DataSync& sync) {
        for (const RefPtr<PhysObj>& object : scene.obstacles)
            object->Sync(sync);
        for (const RefPtr<Ball>& ball : scene.balls)
            ball->Sync(sync);
        int contacts = gContactCount;
        sync.SyncInt32(contacts);
    });
    return Md5Hex(bytes.data(), bytes.size());
}

TEST(ColliderDeterminism, TwoThousandStepsThroughAPegGridHashAlike)
{
    gContactCount = 0;
    RefPtr<SerialCounter> serials(new SerialCounter);
    Scene scene = MakeScene(*serials);
    for (int step = 0; step < 2000; ++step)
        Step(scene, step);

    // The scene really is busy: pegs lit, every ball in play, the bar turned.
    int lit = 0;
    for (const RefPtr<PhysObj>& object : scene.obstacles)
        lit += object->mPegInfo && object->mPegInfo->mHit ? 1 : 0;
    EXPECT_GT(lit, 20);
    EXPECT_GT(gContactCount, 500);
    for (const RefPtr<Ball>& ball : scene.balls)
        EXPECT_TRUE(ball->mHasHit);
    Kova::Test::CheckDeterminismGolden("physics.collider_grid.streams", HashOfStreams(scene));
}

} // namespace
} // namespace Kova
