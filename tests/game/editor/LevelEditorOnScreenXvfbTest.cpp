// The level editor of BriskoVelmar on a virtual X display, driven by real keys
// and the pointer: on the board of a challenge, the debug keys (Ctrl+Alt+D)
// and F5 lay the editor over the board; a rubber band selects a row of pegs,
// a drag moves them and Ctrl+Z puts them back; Ctrl+X cuts them, Ctrl+Z
// brings them back, and a second cut with Ctrl+V under the pointer moves them
// there. Ctrl+S saves the level through the file chooser (a stand-in zenity
// on the program's path answers it), 'a' autosaves, Ctrl+E hides the editor
// and the board plays the edited level: the pegs stand where they were pasted
// and a shot sends a ball down. Shown again, Alt+E loads the edited level
// back. Control letters, plain characters, function keys and Alt+E each take
// their own way through the window's messages. Drawn in software, so that the
// screen holds the content's pixels and the editor's colours exactly.

#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "tests/game/editor/EditorOnScreen.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Kova::Test::LevelEditorOnScreen {
namespace {

using namespace EditorScreen;

constexpr std::chrono::seconds StepLimit(240);
// The editor's own colours of the selection's outlines.
constexpr std::uint32_t OverlayColour = 0xBBBBFF;
constexpr std::uint32_t CurrentOverlayColour = 0x00FF00;

std::vector<RefPtr<Ball>> Moved(const std::vector<RefPtr<Ball>>& pegs, int dx, int dy)
{
    std::vector<RefPtr<Ball>> moved;
    for (const RefPtr<Ball>& peg : pegs) {
        RefPtr<Ball> copy(new Ball(true));
        copy->SetRadius(peg->mRadius);
        copy->Teleport(peg->mPos.x + static_cast<float>(dx), peg->mPos.y + static_cast<float>(dy));
        moved.push_back(copy);
    }
    return moved;
}

bool Touches(const PhysObj& object, float x, float y, int reach)
{
    return object.IntersectsRect(Rect(static_cast<int>(x) - reach, static_cast<int>(y) - reach, 2 * reach, 2 * reach));
}

// A row of pegs a rubber band can take alone, from a corner on empty ground, and a move that sets them
// down on empty ground too, inside the field, below the launcher and above the bucket.
struct Plan {
    Rect band;
    std::vector<RefPtr<Ball>> row;
    int dx = 0;
    int dy = 0;
};

std::optional<Plan> FindPlan(const PhysObjList& objects, const std::vector<RefPtr<Ball>>& pegs)
{
    // The objects are another reading of the same file: the pegs are told by their places.
    const auto isPeg = [&](const PhysObj* object) {
        return std::any_of(pegs.begin(), pegs.end(), [&](const RefPtr<Ball>& p) {
            return p->mPos.x == object->GetCenterX() && p->mPos.y == object->GetCenterY();
        });
    };
    for (const RefPtr<Ball>& first : pegs) {
        for (const int width : {150, 110, 70}) {
            const Rect band(static_cast<int>(first->mPos.x) - 25, static_cast<int>(first->mPos.y) - 25, width, 50);
            Plan plan{band, {}, 0, 0};
            bool alone = true;
            for (const RefPtr<PhysObj>& object : objects) {
                if (!object->IntersectsRect(band))
                    continue;
                if (!isPeg(object.Get())) {
                    alone = false;
                    break;
                }
                plan.row.emplace_back(static_cast<Ball*>(object.Get()));
            }
            const bool cornerFree = std::none_of(objects.begin(), objects.end(), [&](const RefPtr<PhysObj>& o) {
                return Touches(*o, static_cast<float>(band.x), static_cast<float>(band.y), 12);
            });
            if (!alone || !cornerFree || plan.row.size() < 2 || plan.row.size() > 5)
                continue;
            for (const auto& [moveX, moveY] :
                 {std::pair{0, -50}, {0, 50}, {0, -26}, {0, 26}, {0, -70}, {0, 70}, {35, 0}, {-35, 0}}) {
                const int dx = moveX;
                const int dy = moveY;
                const bool fits = std::all_of(plan.row.begin(), plan.row.end(), [&](const RefPtr<Ball>& peg) {
                    const float x = peg->mPos.x + static_cast<float>(dx);
                    const float y = peg->mPos.y + static_cast<float>(dy);
                    if (x < 40 || x > FieldWidth - 40 || y < 90 || y > FieldHeight - 80)
                        return false;
                    return std::none_of(objects.begin(), objects.end(), [&](const RefPtr<PhysObj>& o) {
                        const bool inRow = std::any_of(plan.row.begin(), plan.row.end(),
                                                       [&](const RefPtr<Ball>& r) { return r.Get() == o.Get(); });
                        return !inRow && Touches(*o, x, y, static_cast<int>(peg->mRadius) + 8);
                    });
                });
                if (fits) {
                    plan.dx = dx;
                    plan.dy = dy;
                    return plan;
                }
            }
        }
    }
    return std::nullopt;
}

Point OnScreen(float x, float y)
{
    return {FieldX + static_cast<int>(std::lround(x)), FieldY + static_cast<int>(std::lround(y))};
}

// Whether the editor outlines the peg as selected.
bool Outlined(const Screenshot& shot, const Ball& peg)
{
    const int r = static_cast<int>(peg.mRadius) + 3;
    const Point centre = OnScreen(peg.mPos.x, peg.mPos.y);
    int outline = 0;
    for (int y = centre.y - r; y <= centre.y + r; ++y)
        for (int x = centre.x - r; x <= centre.x + r; ++x)
            outline += ColoursNear(shot.Pixel(x, y), OverlayColour, ColourSlack) ||
                       ColoursNear(shot.Pixel(x, y), CurrentOverlayColour, ColourSlack);
    return outline >= 8;
}

int CountOutlined(const Screenshot& shot, const std::vector<RefPtr<Ball>>& pegs)
{
    return static_cast<int>(
        std::count_if(pegs.begin(), pegs.end(), [&](const RefPtr<Ball>& peg) { return Outlined(shot, *peg); }));
}

// A ball in play below the launcher.
bool BallFalling(const Screenshot& shot, const ContentImage& ball)
{
    return !FindImagePart(shot, ball, Rect(0, 0, ball.width, ball.height),
                          Rect(FieldX, FieldY + 120, FieldWidth - ball.width, FieldHeight - 120 - ball.height))
                .empty();
}

// A zenity that answers every file chooser with the path.
void WriteStandInZenity(const std::filesystem::path& folder, const std::string& answer)
{
    const std::filesystem::path script = folder / "zenity";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' '" << answer << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

void EditAndPlay()
{
    TempFolder tools("kova-editor-zenity");
    GameSession session("level-editor", StepLimit);
    ScreenDriver& game = session.Game();
    PrepareChallengePlayer(game);
    WriteChallengePage(game.ContentFolder());
    const std::string savedPath = game.UserDataFolder() + "edited.dat";
    WriteStandInZenity(tools.Path(), savedPath);
    const char* path = std::getenv("PATH");
    ScopedEnv standIn("PATH", tools.Path().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));

    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage ballImage = ScreenDriver::LoadContentImage("images/game/ball.png");
    ASSERT_TRUE(strip.Valid() && ballImage.Valid());
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 1);
    const PhysObjList objects = LevelObjects(game.ContentFolder());
    const std::optional<Plan> plan = FindPlan(objects, pegs);
    if (!plan) {
        std::string layout;
        for (const RefPtr<PhysObj>& object : objects)
            layout += " " + std::to_string(object->GetType()) + "@" + std::to_string(static_cast<int>(object->mLeft)) +
                      "," + std::to_string(static_cast<int>(object->mTop)) + ".." +
                      std::to_string(static_cast<int>(object->mRight)) + "," +
                      std::to_string(static_cast<int>(object->mBottom));
        FAIL() << "no row of pegs for a rubber band in the level:" << layout << "; " << pegs.size() << " pegs";
    }
    const std::vector<RefPtr<Ball>>& row = plan->row;
    const std::vector<RefPtr<Ball>> moved = Moved(row, plan->dx, plan->dy);
    std::vector<RefPtr<Ball>> others;
    for (const RefPtr<Ball>& peg : pegs)
        if (std::none_of(row.begin(), row.end(), [&](const RefPtr<Ball>& r) { return r->mPos == peg->mPos; }))
            others.push_back(peg);
    const auto rowCount = static_cast<int>(row.size());

    // The editor over the board, its frame around the play field.
    ShowEditorOverChallenge(session, strip, pegs);
    if (::testing::Test::HasFatalFailure())
        return;

    // A rubber band from empty ground over the row selects its pegs and no other.
    const Point from = OnScreen(static_cast<float>(plan->band.x), static_cast<float>(plan->band.y));
    const Point to = OnScreen(static_cast<float>(plan->band.x + plan->band.width),
                              static_cast<float>(plan->band.y + plan->band.height));
    ASSERT_TRUE(game.PressButton(from.x, from.y));
    for (int step = 1; step <= 8; ++step) {
        game.MovePointer(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    ASSERT_TRUE(game.ReleaseButton());
    ASSERT_TRUE(session.WaitFor([&] { return CountOutlined(session.Shot(), row) == rowCount; }, "band-selects"));
    EXPECT_EQ(CountOutlined(session.Shot(), others), 0);

    // A drag on a selected peg moves the whole row; Ctrl+Z puts it back.
    const Point grip = OnScreen(row.front()->mPos.x, row.front()->mPos.y);
    ASSERT_TRUE(game.PressButton(grip.x, grip.y));
    for (int step = 1; step <= 8; ++step) {
        game.MovePointer(grip.x + plan->dx * step / 8, grip.y + plan->dy * step / 8);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // The editor moves the selection on its update, after the pointer came to rest.
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, moved) >= 0.99; }, "dragged"));
    ASSERT_TRUE(game.ReleaseButton());
    EXPECT_LT(PegsDrawn(session.Shot(), strip, row), 0.01);
    ASSERT_TRUE(game.PressKeys({"Control_L", "z"}));
    ASSERT_TRUE(session.WaitFor([&] {
        return PegsDrawn(session.Shot(), strip, row) >= 0.99 && PegsDrawn(session.Shot(), strip, moved) < 0.01;
    }, "drag-undone"));

    // Ctrl+X cuts the row, Ctrl+Z brings it back.
    ASSERT_TRUE(game.PressKeys({"Control_L", "x"}));
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, row) < 0.01; }, "cut"));
    EXPECT_GE(PegsDrawn(session.Shot(), strip, others), 0.9);
    ASSERT_TRUE(game.PressKeys({"Control_L", "z"}));
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, row) >= 0.99; }, "cut-undone"));

    // Cut again and pasted under the pointer: the peg nearest the middle of the centres' box lands on it.
    float left = row.front()->mPos.x;
    float right = left;
    float top = row.front()->mPos.y;
    float bottom = top;
    for (const RefPtr<Ball>& peg : row) {
        left = std::min(left, peg->mPos.x);
        right = std::max(right, peg->mPos.x);
        top = std::min(top, peg->mPos.y);
        bottom = std::max(bottom, peg->mPos.y);
    }
    std::size_t lead = 0;
    float nearest = -1;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const float dx = row[i]->mPos.x - (left + right) / 2;
        const float dy = row[i]->mPos.y - (top + bottom) / 2;
        if (nearest < 0 || dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            lead = i;
        }
    }
    ASSERT_TRUE(game.PressKeys({"Control_L", "x"}));
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, row) < 0.01; }, "cut-again"));
    const Point paste = OnScreen(moved[lead]->mPos.x, moved[lead]->mPos.y);
    game.MovePointer(paste.x, paste.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(game.PressKeys({"Control_L", "v"}));
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, moved) >= 0.99; }, "pasted"));

    // Ctrl+S: the chooser's answer is written, the row where it was pasted.
    ASSERT_TRUE(game.PressKeys({"Control_L", "s"}));
    ASSERT_TRUE(ScreenDriver::WaitUntil([&] { return std::filesystem::exists(savedPath); }, std::chrono::seconds(60)))
        << game.LogText();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<std::uint8_t> saved = FileBytes(savedPath);
    const PhysObjList level = ReadLevelBytes(saved.data(), saved.size());
    EXPECT_EQ(level.size(), objects.size());
    for (const RefPtr<Ball>& peg : moved)
        EXPECT_TRUE(std::any_of(level.begin(), level.end(), [&](const RefPtr<PhysObj>& o) {
            return std::abs(o->GetCenterX() - peg->mPos.x) < 0.5f && std::abs(o->GetCenterY() - peg->mPos.y) < 0.5f;
        })) << "a pasted peg at " << peg->mPos.x << ", " << peg->mPos.y;

    // 'a' autosaves; hiding copies that autosave over "editlevel.dat".
    const std::string editorFolder = game.UserDataFolder() + "LevelEditor/";
    ASSERT_TRUE(game.PressKeys({"a"}));
    ASSERT_TRUE(ScreenDriver::WaitUntil([&] { return std::filesystem::exists(editorFolder + "autosave1.dat"); },
                                        std::chrono::seconds(60)));

    // Ctrl+E hides the editor; the board plays the edited level, and a shot sends a ball down.
    game.MovePointer(790, 590);
    ASSERT_TRUE(game.PressKeys({"Control_L", "e"}));
    ASSERT_TRUE(session.WaitFor([&] { return !EditorShown(session.Shot()); }, "editor-hidden"));
    // A loaded machine may show a frame or two of the board coming back before its pegs are all drawn.
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, moved) >= 0.99; }, "edited-pegs-drawn"));
    EXPECT_LT(PegsDrawn(session.Shot(), strip, row), 0.01);
    EXPECT_FALSE(BallFalling(session.Shot(), ballImage));
    const std::vector<Point> aims = AimPoints(others);
    ASSERT_FALSE(aims.empty());
    std::size_t next = 0;
    ASSERT_TRUE(session.WaitFor([&] {
        if (BallFalling(session.Shot(), ballImage))
            return true;
        const Point aim = aims[next++ % aims.size()];
        game.MovePointer(aim.x, aim.y);
        game.Click(aim.x, aim.y);
        return false;
    }, "shot")) << game.LogText();
    EXPECT_EQ(FileBytes(editorFolder + "editlevel.dat"), FileBytes(editorFolder + "autosave1.dat"));

    // F5 again, a click selects one of the pasted pegs and Ctrl+X cuts it; Alt+E (a system key the
    // board takes) loads "editlevel.dat" back into the editor, the peg with it.
    ASSERT_TRUE(game.PressKeys({"F5"}));
    ASSERT_TRUE(session.WaitFor([&] { return EditorShown(session.Shot()); }, "editor-shown-again"));
    const Point lone = OnScreen(moved[lead]->mPos.x, moved[lead]->mPos.y);
    game.Click(lone.x, lone.y);
    game.MovePointer(790, 590);
    ASSERT_TRUE(session.WaitFor([&] { return Outlined(session.Shot(), *moved[lead]); }, "one-selected"));
    ASSERT_TRUE(game.PressKeys({"Control_L", "x"}));
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, {moved[lead]}) < 0.01; }, "one-cut"));
    ASSERT_TRUE(game.PressKeys({"Alt_L", "e"}));
    ASSERT_TRUE(session.WaitFor([&] {
        return EditorShown(session.Shot()) && PegsDrawn(session.Shot(), strip, moved) >= 0.99;
    }, "edit-level-loaded")) << game.LogText();
    session.Quit();
}

TEST(LevelEditorOnScreen, EditedWithRealKeysSavedAndPlayed)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(EditAndPlay, options);
}

} // namespace
} // namespace Kova::Test::LevelEditorOnScreen
