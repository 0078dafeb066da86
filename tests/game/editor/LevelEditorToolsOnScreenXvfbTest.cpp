// The level editor's tools in BriskoVelmar on a virtual X display, driven by
// real keys and the pointer: over a challenge's board, Page Down floats a new
// peg under the pointer and a click drops it; Shift+Q lays a ring of bricks
// around the pointer. Esc clears the selection so that only the objects
// themselves are drawn, and the board draws them where they were put: the peg
// as the content's peg image, the ring as an annulus of new pixels around an
// untouched middle. Drawn in software, so that the screen holds the content's
// pixels exactly.

#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "tests/game/editor/EditorOnScreen.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

namespace Kova::Test::LevelEditorToolsOnScreen {
namespace {

using namespace EditorScreen;

constexpr std::chrono::seconds StepLimit(240);
// The default brick ring: bricks 20 thick from 35 out from the pointer.
constexpr int RingInner = 38;
constexpr int RingOuter = 52;
constexpr int RingMiddle = 25;
constexpr int RingReach = 60;
// The launcher stands at the top of the field's middle.
constexpr Point Launcher{325, 30};

// A board point at least `reach` away from every object of the level and from `avoid`.
std::optional<Point> FreeSpot(const PhysObjList& objects, int reach, const std::vector<Point>& avoid)
{
    for (int y = reach; y < FieldHeight - 90; y += 4)
        for (int x = reach + 10; x < FieldWidth - reach - 10; x += 4) {
            const Rect box(x - reach, y - reach, 2 * reach, 2 * reach);
            // Pictures behind the field are drawn under whatever is put there.
            const bool clear = std::none_of(objects.begin(), objects.end(), [&](const RefPtr<PhysObj>& o) {
                return !o->mBackground && o->IntersectsRect(box);
            });
            const bool apart = std::none_of(avoid.begin(), avoid.end(), [&](const Point& p) {
                return std::abs(p.x - x) < reach + RingReach && std::abs(p.y - y) < reach + RingReach;
            });
            if (clear && apart)
                return Point{x, y};
        }
    return std::nullopt;
}

// Of the screen pixels at a distance from `inner` to `outer` of the centre, the share that differs from `before`.
double ChangedShare(const Screenshot& before, const Screenshot& after, const Point& centre, int inner, int outer)
{
    int changed = 0;
    int total = 0;
    for (int y = centre.y - outer; y <= centre.y + outer; ++y)
        for (int x = centre.x - outer; x <= centre.x + outer; ++x) {
            const int d2 = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
            if (d2 < inner * inner || d2 > outer * outer)
                continue;
            ++total;
            changed += !ColoursNear(before.Pixel(x, y), after.Pixel(x, y), ColourSlack);
        }
    return total == 0 ? 0 : static_cast<double>(changed) / total;
}

void PlaceWithKeys()
{
    GameSession session("level-editor-tools", StepLimit);
    ScreenDriver& game = session.Game();
    PrepareChallengePlayer(game);
    WriteChallengePage(game.ContentFolder());

    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    ASSERT_TRUE(strip.Valid());
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 1);
    const PhysObjList objects = LevelObjects(game.ContentFolder());
    const std::optional<Point> ringSpot = FreeSpot(objects, RingReach, {Launcher});
    if (!ringSpot) {
        std::string layout;
        for (const RefPtr<PhysObj>& object : objects)
            layout += " " + std::to_string(object->GetType()) + (object->mBackground ? "b" : "") + "@" +
                      std::to_string(static_cast<int>(object->mLeft)) + "," + std::to_string(static_cast<int>(object->mTop)) +
                      ".." + std::to_string(static_cast<int>(object->mRight)) + "," +
                      std::to_string(static_cast<int>(object->mBottom));
        FAIL() << "no room for a ring in the level:" << layout;
    }
    const std::optional<Point> pegSpot = FreeSpot(objects, 25, {Launcher, *ringSpot});
    ASSERT_TRUE(pegSpot) << "no room for a peg in the level";

    ShowEditorOverChallenge(session, strip, pegs);
    if (::testing::Test::HasFatalFailure())
        return;

    // Page Down floats a peg under the pointer, a click drops it, Esc lets go of it.
    RefPtr<Ball> placed(new Ball(true));
    placed->SetRadius(10);
    placed->Teleport(static_cast<float>(pegSpot->x), static_cast<float>(pegSpot->y));
    const Point pegAt{FieldX + pegSpot->x, FieldY + pegSpot->y};
    EXPECT_LT(PegsDrawn(session.Shot(), strip, {placed}), 0.01);
    game.MovePointer(pegAt.x, pegAt.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(game.PressKeys({"Next"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(game.Click(pegAt.x, pegAt.y));
    game.MovePointer(790, 590);
    ASSERT_TRUE(game.PressKeys({"Escape"}));
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, {placed}) >= 0.9; }, "peg-placed"))
        << game.LogText();

    // Shift+Q: a ring of bricks around the pointer, its middle left as it was.
    const Point ringAt{FieldX + ringSpot->x, FieldY + ringSpot->y};
    // Compared with the screen before, the pointer away from the ring on both.
    ASSERT_TRUE(session.WaitFor([] { return true; }, "before-ring"));
    const Screenshot before = session.Shot();
    game.MovePointer(ringAt.x, ringAt.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(game.PressKeys({"Shift_L", "q"}));
    game.MovePointer(790, 590);
    ASSERT_TRUE(game.PressKeys({"Escape"}));
    ASSERT_TRUE(session.WaitFor([&] {
        return ChangedShare(before, session.Shot(), ringAt, RingInner, RingOuter) >= 0.5 &&
               ChangedShare(before, session.Shot(), ringAt, 0, RingMiddle) < 0.05;
    }, "ring-drawn")) << game.LogText();
    EXPECT_GE(PegsDrawn(session.Shot(), strip, {placed}), 0.9) << "the peg stays";
    session.Quit();
}

TEST(LevelEditorToolsOnScreen, KeysPlaceAPegAndABrickRing)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(PlaceWithKeys, options);
}

} // namespace
} // namespace Kova::Test::LevelEditorToolsOnScreen
