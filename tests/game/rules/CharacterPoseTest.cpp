// The character on the board: the point the eyes follow in each state of the
// rules, pupils walking the open part of the eye and easing toward it, the
// turn frames with their dead zone and holds, fly-in, glow and the blink and
// power counters.

#include "game/rules/CharacterMgr.h"

#include "game/rules/BoardRules.h"
#include "tests/support/CatalogueFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kova {
namespace {

// Three 40 x 30 frames, all opaque but an open eye strip x 10..29, y 12..17.
Kova::Test::FakeCatalogueHost::Picture Strip()
{
    return Kova::Test::DrawPicture(40, 90, [](int x, int y) {
        const int row = y % 30;
        const bool open = x >= 10 && x < 30 && row >= 12 && row < 18;
        return open ? 0x32404040u : 0xFF808080u;
    });
}

class CharacterPoseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.pictures["characters/strip"] = Strip();
        host.pictures["characters/stripmask"] = Kova::Test::DrawPicture(40, 90, [](int, int) { return 0xFFFFFFFFu; });
        host.pictures["characters/pupil"] = Kova::Test::DrawPicture(4, 4, [](int, int) { return 0xFF000000u; });
        // Eyes at (15, 15) and (25, 15) of each frame; the portrait's frame
        // spans (380, 55) to (420, 85) on screen.
        folder.Write("characters/characters.cfg",
                     "Character \"Turner\" {\n  image: strip, 3\n  eyes: 15, 15, 25, 15\n  eyes: 15, 45, 25, 45\n"
                     "  eyes: 15, 75, 25, 75\n  eyeimage: pupil\n}\n"
                     "Character \"Still\" {\n  image: strip, 3\n  deleteframe: 2\n  deleteframe: 1\n"
                     "  eyes: 15, 15, 25, 15\n  eyeimage: pupil\n}\n");
        ASSERT_TRUE(characters.ReadFile("characters/characters.cfg")) << host.errors.back();
    }

    // Looks at a window point in the aiming state.
    void LookAtWindow(float x, float y)
    {
        CharacterScene scene;
        scene.rulesState = RulesAiming;
        scene.mouseX = static_cast<int>(x) - 75;
        scene.mouseY = static_cast<int>(y) - 40;
        characters.UpdateEyeTarget(scene, false);
    }

    int Frame() const { return characters.GetCharacter(characters.GetSelected())->mCurFrame; }

    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost host;
    CharacterMgr characters{&host};
};

TEST_F(CharacterPoseTest, TheEyesFollowTheMouseTheBallOrTheComputersPoint)
{
    struct Case {
        const char* what;
        int state;
        bool replay;
        bool computer;
        bool aimPoint;
        bool ball;
        bool force;
        float x; // expected window point; -1: unchanged
        float y;
    };
    const Case cases[] = {
        {"aiming: the mouse", RulesAiming, false, false, false, false, false, 175, 240},
        {"a ball in play", RulesBallInPlay, false, false, false, true, false, 125.5f, 100.25f},
        {"in play without a ball: the last ball", RulesBallInPlay, false, false, false, false, false, 85, 60},
        {"shot end: the last ball", RulesShotEnd, false, false, false, true, false, 85, 60},
        {"coin flip: the last ball", RulesCoinFlip, true, false, false, false, false, 85, 60},
        {"zen search: nothing", RulesZenSearch, false, false, false, true, true, -1, -1},
        {"a replay keeps the point", RulesAiming, true, false, false, false, false, -1, -1},
        {"a forced replay takes the mouse", RulesTurnEnd, true, false, false, false, true, 175, 240},
        {"the computer's shown point", RulesAiming, false, true, true, false, false, 375, 340},
        {"a silent computer keeps the point", RulesAiming, false, true, false, false, false, -1, -1},
        {"forced, a silent computer gives the mouse", RulesIdle, false, true, false, false, true, 175, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterScene scene;
        scene.rulesState = c.state;
        scene.replay = c.replay;
        scene.computerTurn = c.computer;
        scene.hasAimPoint = c.aimPoint;
        scene.aimX = 300;
        scene.aimY = 300;
        scene.ballInPlay = c.ball;
        scene.ballX = 50.5f;
        scene.ballY = 60.25f;
        scene.lastBallX = 10;
        scene.lastBallY = 20;
        scene.mouseX = 100;
        scene.mouseY = 200;
        characters.mEyePointX = -1;
        characters.mEyePointY = -1;
        characters.UpdateEyeTarget(scene, c.force);
        EXPECT_EQ(characters.mEyePointX, c.x);
        EXPECT_EQ(characters.mEyePointY, c.y);
    }
}

TEST_F(CharacterPoseTest, APreviousPointOverThePortraitCentresThePupils)
{
    // Above the frame's top (55) within 150 of its left (380), or in the box
    // around the eyes: x 345 to 455, y 20 to 20 + 90.
    struct Case {
        float x;
        float y;
        bool over;
    };
    const Case cases[] = {
        {400, 110, true}, {400, 111, false}, {345, 60, true},  {344, 60, false}, {455, 60, true},
        {456, 60, false}, {230, 55, true},   {229, 10, false}, {530, 0, true},   {531, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Judged on the point stored by the call before.
        LookAtWindow(c.x, c.y);
        LookAtWindow(c.x, c.y);
        EXPECT_EQ(characters.mTargetOverCharacter, c.over);
    }

    LookAtWindow(400, 60);
    LookAtWindow(400, 60);
    characters.ResetPose();
    EXPECT_EQ(characters.mPupil1, (std::array<float, 2>{395, 70}));
    EXPECT_EQ(characters.mPupil2, (std::array<float, 2>{405, 70}));

    // Demonstration play centres them wherever the point is.
    CharacterScene demo;
    demo.rulesState = RulesAiming;
    demo.gameMode = 6;
    demo.mouseX = 700;
    characters.UpdateEyeTarget(demo, false);
    EXPECT_TRUE(characters.mTargetOverCharacter);
}

TEST_F(CharacterPoseTest, PupilsStopShortOfTheEyesEdgeAndEaseTowardANewTarget)
{
    LookAtWindow(675, 70);
    LookAtWindow(675, 70);
    ASSERT_FALSE(characters.mTargetOverCharacter);
    characters.ResetPose();
    // Eye 1 walks 14 open pixels to the right, eye 2 four; each stops the
    // pupil's half width + 1 (3) short.
    EXPECT_EQ(characters.mPupil1, (std::array<float, 2>{406, 70}));
    EXPECT_EQ(characters.mPupil2, (std::array<float, 2>{406, 70}));

    LookAtWindow(-200, 70);
    const std::vector<float> steps = {403, 400, 397, 395, 394, 393.5f, 393};
    for (float x : steps) {
        characters.UpdatePose(false);
        EXPECT_EQ(characters.mPupil1[0], x);
    }
    EXPECT_EQ(characters.mPupilTarget2[0], 393.0f);

    // A point on the eyes' middle gives no direction: the targets stay.
    LookAtWindow(400, 70);
    LookAtWindow(400, 70);
    characters.mTargetOverCharacter = false;
    characters.UpdatePose(true);
    EXPECT_EQ(characters.mPupil1[0], 393.0f);
}

TEST_F(CharacterPoseTest, TheTurnStepsOneFramePerHoldOutsideItsDeadZone)
{
    LookAtWindow(675, 70);
    characters.ResetPose();
    EXPECT_EQ(characters.mPoseHold, 20) << "an end frame holds 20";
    std::vector<int> frames;
    for (int i = 0; i < 27; ++i) {
        characters.Update();
        frames.push_back(Frame());
    }
    std::vector<int> expected(19, 0);
    expected.insert(expected.end(), 6, 1);
    expected.insert(expected.end(), 2, 2);
    EXPECT_EQ(frames, expected) << "tweenspeed 6 between the ends";
    EXPECT_FALSE(characters.GetCharacter(0)->mFacingLeft);

    // Turned right, the centre line (400) moves 50 left: 360 keeps the
    // frame, 340 starts the turn back.
    characters.mPoseHold = 0;
    LookAtWindow(360, 70);
    characters.UpdatePose(false);
    EXPECT_EQ(Frame(), 2);
    LookAtWindow(340, 70);
    characters.UpdatePose(false);
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(characters.GetCharacter(0)->mFacingLeft);
    EXPECT_EQ(characters.mPoseHold, 6);

    // A half-done turn snaps to the side it last turned to.
    characters.SnapTurnFrame();
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(characters.mPoseHold, 1);
    characters.UpdatePoseTimer();
    EXPECT_EQ(characters.mPoseHold, 0);
    characters.SnapTurnFrame();
    EXPECT_EQ(Frame(), 0) << "an end frame stays";

    // One frame never turns.
    characters.SelectCharacter(1, 0);
    characters.mPoseHold = 0;
    LookAtWindow(675, 70);
    characters.UpdatePose(false);
    EXPECT_EQ(Frame(), 0);
}

TEST_F(CharacterPoseTest, AFlyInArrivesOnTheLastFrame)
{
    characters.StartFlyIn(100, 500, 10);
    EXPECT_TRUE(characters.IsFlyingIn());
    for (int i = 0; i < 4; ++i) {
        characters.Update();
        EXPECT_EQ(Frame(), 2);
        EXPECT_EQ(characters.mPoseHold, 1);
        characters.GetCharacter(0)->mCurFrame = 0;
    }
    characters.Update();
    EXPECT_EQ(Frame(), 0) << "the forced frame ends after four sub-steps";
    for (int i = 0; i < 5; ++i)
        characters.Update();
    EXPECT_FALSE(characters.IsFlyingIn());
}

TEST_F(CharacterPoseTest, CountersRunDownAndTheGlowFollowsItsSwitch)
{
    characters.FlashPowerCounter(3);
    characters.mCounterHideTicks = 2;
    characters.mTicks = 5;
    characters.SetGlow(true);
    const std::vector<float> alphas = {0.1f, 0.2f, 0.3f};
    for (float alpha : alphas) {
        characters.Update();
        EXPECT_NEAR(characters.mGlowAlpha, alpha, 1e-6f);
    }
    EXPECT_EQ(characters.mFlashTicks, 116);
    EXPECT_EQ(characters.mCounterHideTicks, 0);
    EXPECT_EQ(characters.mTicks, 8);
    for (int i = 0; i < 20; ++i)
        characters.Update();
    EXPECT_EQ(characters.mGlowAlpha, 1.0f);
    characters.SetGlow(false);
    for (int i = 0; i < 20; ++i)
        characters.Update();
    EXPECT_EQ(characters.mGlowAlpha, 0.0f);
    for (int i = 0; i < 100; ++i)
        characters.Update();
    EXPECT_EQ(characters.mFlashTicks, 0);
}

TEST_F(CharacterPoseTest, ThePowerCounterShowsTurnsLeftAndBlinksOnAChange)
{
    struct Case {
        const char* what;
        int type;
        int turns;
        int state;
        bool green;
        bool status;
        int value;
        bool lit;
    };
    const Case cases[] = {
        {"guide while aiming", PowerGuide, 3, RulesAiming, false, false, 3, true},
        {"guide in play: this turn is spent", PowerGuide, 3, RulesBallInPlay, false, false, 2, true},
        {"guide's last turn in play", PowerGuide, 1, RulesBallInPlay, false, false, 0, false},
        {"lightning while aiming", PowerChainLightning, 1, RulesAiming, false, false, 1, true},
        {"flippers count this turn", PowerFlippers, 2, RulesBallInPlay, false, false, 2, true},
        {"no pyramid turns", PowerPyramid, 0, RulesAiming, false, false, 0, false},
        {"spooky ball", PowerSpookyBall, 1, RulesBallInPlay, false, false, 1, true},
        {"multiball lights on a green hit", PowerMultiball, 0, RulesBallInPlay, true, false, -1, true},
        {"space blast without one", PowerSpaceBlast, 4, RulesBallInPlay, false, false, -1, false},
        {"zen ball lights with its text", PowerZenBall, 2, RulesBallInPlay, false, true, 1, true},
        {"fireball without its text", PowerFireball, 1, RulesAiming, false, false, 1, false},
        {"lucky spin has none", PowerLuckySpin, 3, RulesAiming, true, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterScene scene;
        scene.powerType = c.type;
        scene.powerTurns = c.turns;
        scene.rulesState = c.state;
        scene.greenHitThisShot = c.green;
        scene.statusTextShown = c.status;
        scene.curPlayer = 1;
        characters.ResetState(false);
        characters.UpdatePowerCounter(scene);
        EXPECT_EQ(characters.mShownCounter[1], c.value);
        EXPECT_EQ(characters.mShownCounter[0], -2) << "only the current player's";
        EXPECT_EQ(characters.mPowerLit, c.lit);
        EXPECT_EQ(characters.mCounterHideTicks, 0) << "the first value does not blink";
    }

    CharacterScene scene;
    scene.powerType = PowerGuide;
    scene.powerTurns = 3;
    scene.rulesState = RulesAiming;
    characters.ResetState(false);
    characters.UpdatePowerCounter(scene);
    characters.UpdatePowerCounter(scene);
    EXPECT_EQ(characters.mCounterHideTicks, 0) << "an unchanged value does not blink";
    scene.rulesState = RulesBallInPlay;
    characters.UpdatePowerCounter(scene);
    EXPECT_EQ(characters.mShownCounter[0], 2);
    EXPECT_EQ(characters.mCounterHideTicks, 239);
}

} // namespace
} // namespace Kova
