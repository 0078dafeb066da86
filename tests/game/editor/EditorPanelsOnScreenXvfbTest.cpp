// The level editor's property panel in the real program on a virtual X
// display: with the editor laid over a challenge's board, the panel along the
// bottom edge shows the clicked peg's properties, a value typed into its "X"
// field moves the peg on the screen, and a previewing choice list (a right
// double click on the peg type) shows another peg colour while the pointer is
// over it, which Esc takes back. Drawn in software, so that the screen holds
// the panel's and the pegs' pixels exactly.

#include "game/physics/Ball.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace Kova::Test::EditorPanelsOnScreen {
namespace {

constexpr std::chrono::seconds StepLimit(240);
constexpr int FieldX = 75;
constexpr int FieldY = 40;
// The panel: 50 pixels high along the bottom of the editor (the whole window), its fields 80 by 24,
// the first at (80, 20) inside it.
constexpr int PanelTop = 550;
constexpr int FirstFieldX = 80;
constexpr int FieldTop = PanelTop + 20;
constexpr int FieldWidth = 80;
constexpr int FieldHeight = 24;
// The choice list opens above the field: a 20-pixel title bar, then lines 12 pixels high after a 4-pixel edge.
constexpr int PopupLineHeight = 12;
constexpr int FrameColour = 0x00FFFF;
constexpr int ColourSlack = 4;

Point OnScreen(float x, float y)
{
    return {FieldX + static_cast<int>(std::lround(x)), FieldY + static_cast<int>(std::lround(y))};
}

bool EditorShown(const Screenshot& shot)
{
    int framed = 0;
    for (int x = FieldX + 10; x < FieldX + 640; ++x)
        framed += ColoursNear(shot.Pixel(x, FieldY), FrameColour, ColourSlack);
    return framed >= 560;
}

// The panel's white outline along its top edge.
bool PanelShown(const Screenshot& shot)
{
    int white = 0;
    for (int x = 10; x < 790; ++x)
        white += ColoursNear(shot.Pixel(x, PanelTop), 0xFFFFFF, ColourSlack);
    return white >= 760;
}

// Dark text pixels inside the first field: it shows a value.
int FieldInk(const Screenshot& shot)
{
    int ink = 0;
    for (int y = FieldTop + 3; y < FieldTop + FieldHeight - 3; ++y)
        for (int x = FirstFieldX + 3; x < FirstFieldX + FieldWidth - 3; ++x) {
            const std::uint32_t p = shot.Pixel(x, y);
            ink += ((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96;
        }
    return ink;
}

// The pixels of a peg's square on the screen.
std::vector<std::uint32_t> PegPatch(const Screenshot& shot, const Ball& peg)
{
    const Point centre = OnScreen(peg.mPos.x, peg.mPos.y);
    const int r = static_cast<int>(peg.mRadius) - 2;
    std::vector<std::uint32_t> patch;
    for (int y = centre.y - r; y <= centre.y + r; ++y)
        for (int x = centre.x - r; x <= centre.x + r; ++x)
            patch.push_back(shot.Pixel(x, y) & 0xFFFFFF);
    return patch;
}

// The rules colour a level's pegs at random: a peg whose red outweighs its
// blue already shows orange.
bool LooksOrange(const std::vector<std::uint32_t>& patch)
{
    long red = 0;
    long blue = 0;
    for (const std::uint32_t pixel : patch) {
        red += (pixel >> 16) & 0xFF;
        blue += pixel & 0xFF;
    }
    return red > blue + 40 * static_cast<long>(patch.size());
}

double Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int differ = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        differ += !ColoursNear(a[i], b[i], 24);
    return a.empty() ? 0.0 : static_cast<double>(differ) / static_cast<double>(a.size());
}

// A peg well inside the field, above the panel and clear of the others, with room to its right.
RefPtr<Ball> PickPeg(const std::vector<RefPtr<Ball>>& pegs)
{
    for (const RefPtr<Ball>& peg : pegs) {
        const Point at = OnScreen(peg->mPos.x, peg->mPos.y);
        if (at.y < 150 || at.y > PanelTop - 60 || at.x < 150 || at.x > 600)
            continue;
        const bool alone = std::none_of(pegs.begin(), pegs.end(), [&](const RefPtr<Ball>& other) {
            if (other.Get() == peg.Get())
                return false;
            const float dx = other->mPos.x - peg->mPos.x;
            const float dy = other->mPos.y - peg->mPos.y;
            return std::abs(dy) < 40 && dx > -40 && dx < 80;
        });
        if (alone)
            return peg;
    }
    return RefPtr<Ball>();
}

void EditWithThePanel()
{
    GameSession session("editor-panels", StepLimit);
    ScreenDriver& game = session.Game();
    PrepareChallengePlayer(game);
    WriteChallengePage(game.ContentFolder());
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    ASSERT_TRUE(strip.Valid());
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 1);
    const RefPtr<Ball> peg = PickPeg(pegs);
    ASSERT_TRUE(peg) << "no peg on its own in the level";

    ASSERT_TRUE(session.OpenChallenges());
    ASSERT_TRUE(session.StartChallenge(0, strip, pegs, "board"));
    ASSERT_TRUE(game.PressKeys({"Control_L", "Alt_L", "d"}));
    ASSERT_TRUE(game.PressKeys({"F5"}));
    ASSERT_TRUE(session.WaitFor([&] { return EditorShown(session.Shot()) && PanelShown(session.Shot()); },
                                "panel-shown"))
        << game.LogText();
    EXPECT_EQ(FieldInk(session.Shot()), 0) << "nothing selected, nothing shown";

    // A click on the peg: the panel's first field ("X") shows its place.
    const Point at = OnScreen(peg->mPos.x, peg->mPos.y);
    game.Click(at.x, at.y);
    game.MovePointer(790, 300);
    ASSERT_TRUE(session.WaitFor([&] { return FieldInk(session.Shot()) > 10; }, "field-shows-x"));

    // A new X typed into the field moves the peg there.
    RefPtr<Ball> moved(new Ball(true));
    moved->SetRadius(peg->mRadius);
    moved->Teleport(peg->mPos.x + 40, peg->mPos.y);
    game.Click(FirstFieldX + FieldWidth - 5, FieldTop + FieldHeight / 2);
    ASSERT_TRUE(game.PressKeys({"End"}));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(game.PressKeys({"BackSpace"}));
    for (const char c : std::to_string(static_cast<int>(std::lround(moved->mPos.x))))
        ASSERT_TRUE(game.PressKeys({std::string(1, c)}));
    ASSERT_TRUE(game.PressKeys({"Return"}));
    ASSERT_TRUE(session.WaitFor([&] {
        return PegsDrawn(session.Shot(), strip, {moved}) >= 0.9 && PegsDrawn(session.Shot(), strip, {peg}) < 0.1;
    }, "typed-x-moves-the-peg"));

    // Esc leaves the field; Ctrl+Page Down four times: the group of the peg's type.
    ASSERT_TRUE(game.PressKeys({"Escape"}));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(game.PressKeys({"Control_L", "Next"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // A right double click opens the peg types previewing; over "2 - Orange" the peg turns orange (over
    // "1 - Blue" blue, when the rules had made it orange).
    // The peg as it was is taken first: a slow machine may show the preview in the first shot after the clicks.
    const std::vector<std::uint32_t> unchanged = PegPatch(session.Shot(), *moved);
    const int previewLine = LooksOrange(unchanged) ? 1 : 2;
    game.Click(FirstFieldX + 20, FieldTop + FieldHeight / 2, 3);
    game.Click(FirstFieldX + 20, FieldTop + FieldHeight / 2, 3);
    // Five choices: the list is 5 * 12 + 12 high under its 20-pixel title, its bottom 15 pixels above the field.
    const int popupTop = FieldTop - 15 - (5 * PopupLineHeight + 12 + 20);
    const int previewY = popupTop + 20 + 4 + previewLine * PopupLineHeight + PopupLineHeight / 2;
    ASSERT_TRUE(session.WaitFor([&] {
        game.MovePointer(FirstFieldX + 30, previewY - 3);
        game.MovePointer(FirstFieldX + 30, previewY);
        return Differing(PegPatch(session.Shot(), *moved), unchanged) > 0.3;
    }, "preview-changes-the-peg")) << game.LogText();

    // Esc closes the list and the peg is as it was.
    ASSERT_TRUE(game.PressKeys({"Escape"}));
    ASSERT_TRUE(session.WaitFor([&] { return Differing(PegPatch(session.Shot(), *moved), unchanged) < 0.05; },
                                "esc-restores-the-peg"));
    EXPECT_GE(PegsDrawn(session.Shot(), strip, {moved}), 0.9);
    session.Quit();
}

TEST(EditorPanelsOnScreen, APanelEditsTheClickedPegAndEscUndoesAPreview)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(EditWithThePanel, options);
}

} // namespace
} // namespace Kova::Test::EditorPanelsOnScreen
