// Three scripted shots through the 100-peg fixture level, stepped headless:
// the contact lists keep the collision manager's order, and the state after
// 5,000 sub-steps and the whole contact history hash to the same golden values in
// every build (debug with sanitizers and optimised).

#include "tests/support/Goldens.h"
#include "tests/support/ScriptedWorld.h"

#include "game/physics/LevelFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kova;

namespace {

constexpr int Steps = 5000;

// Two shots close together whose balls meet (and one passes the bucket),
// one late enough to be in flight at the end.
const std::vector<ScriptedShot> Shots = {{0, -1.75f}, {45, -1.55f}, {4850, -2.2f}};

// Within a step the contacts come ball by ball in serial order, and each
// ball's holes come before its balls, which come before its one sweep.
void ExpectManagerOrder(const std::vector<ContactRecord>& contacts)
{
    auto group = [](int kind) { return kind == ShapeKindHole ? 0 : kind == ShapeKindMovingBall ? 1 : 2; };
    for (std::size_t i = 1; i < contacts.size(); ++i) {
        const ContactRecord& a = contacts[i - 1];
        const ContactRecord& b = contacts[i];
        ASSERT_LE(a.ballSerial, b.ballSerial) << "step " << b.step;
        if (a.ballSerial == b.ballSerial) {
            ASSERT_LE(group(a.objectKind), group(b.objectKind)) << "step " << b.step;
        }
    }
}

class PhysicsWorldDeterminismTest : public testing::Test {};

TEST_F(PhysicsWorldDeterminismTest, ThreeShotsThroughTheHundredPegLevel)
{
    ScriptedWorld world;
    world.LoadLevel(MakePegFixtureLevel());
    ASSERT_EQ(world.Objects().size(), 104u);
    world.SetScript(Shots);
    world.Run(Steps);
    ASSERT_EQ(world.ContactLog().size(), static_cast<std::size_t>(Steps));

    int contacts = 0, ballContacts = 0, holeContacts = 0;
    for (const std::vector<ContactRecord>& step : world.ContactLog()) {
        ExpectManagerOrder(step);
        for (const ContactRecord& c : step) {
            ++contacts;
            ballContacts += c.objectKind == ShapeKindMovingBall;
            holeContacts += c.objectKind == ShapeKindHole;
        }
    }
    EXPECT_GT(contacts, 100);
    EXPECT_GT(ballContacts, 0);
    EXPECT_GT(holeContacts, 0);
    // The third ball is still in the field at the end.
    EXPECT_EQ(world.Balls().size(), 1u);

    Kova::Test::CheckDeterminismGolden("physics.harness.state", world.HashHex());
    Kova::Test::CheckDeterminismGolden("physics.harness.contacts", HashContacts(world.ContactLog()));
}

TEST_F(PhysicsWorldDeterminismTest, NaiveBroadPhaseSimulatesTheSameWorld)
{
    // One after the other, so that both hand out the same serials.
    const std::vector<std::uint8_t> level = MakePegFixtureLevel();
    ScriptedWorld pruned;
    pruned.LoadLevel(level);
    pruned.SetScript(Shots);
    pruned.Run(Steps);
    ScriptedWorld naive(ScriptedWorld::BroadPhase::AllPairs);
    naive.LoadLevel(level);
    naive.SetScript(Shots);
    naive.Run(Steps);
    for (int step = 0; step < Steps; ++step)
        ASSERT_EQ(pruned.ContactLog()[step], naive.ContactLog()[step]) << "step " << step;
    EXPECT_EQ(pruned.HashHex(), naive.HashHex());
}

} // namespace
