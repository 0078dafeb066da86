// The lucky spin's wheel of BriskoVelmar on a virtual X display, reached as a
// player does: from the main menu (a profile through the adventure's third
// stage, written beforehand by the game's profile code), Challenge, the
// "Lucky Draw" challenge (whose character is its own), then a shot by the
// pointer at a green peg of the level made for it. The wheel falls in to
// y 140 centred, turns (its lit quadrant follows the arrow), stops and blinks
// the quadrant of its prize, then goes down and away. Drawn in software, so
// that the screen holds the content's pixels exactly.

#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kova::Test::LuckySpinOnScreen {
namespace {

constexpr std::chrono::seconds StepLimit(240);
// "Lucky Draw" is the fourth challenge of the first page.
constexpr int LuckyDrawSlot = 3;
constexpr int WheelY = 140;
// The lit quadrants' places in the wheel: triple score, magic hat, random power, extra.
constexpr std::array<Point, 4> LitPlaces = {{{75, 19}, {19, 76}, {72, 212}, {206, 76}}};
// Green pegs in the peg strip: the fourth of its unlit cels.
constexpr int GreenRow = 3;
constexpr int PegCel = 20;

struct WheelPictures {
    ContentImage spinner;
    std::array<ContentImage, 4> lit;

    int Left() const { return (800 - spinner.width) / 2; }
};

bool WheelAt(const Screenshot& shot, const WheelPictures& wheel, int y)
{
    // The lit quadrant, the rim's lights and the arrow cover part of it.
    return ScreenDriver::MatchImage(shot, wheel.spinner, Rect(0, 0, wheel.spinner.width, wheel.spinner.height),
                                    wheel.Left(), y, 24, 0) >= 0.45;
}

// The quadrant the wheel at its place shows lit, -1 when none.
int LitQuadrant(const Screenshot& shot, const WheelPictures& wheel)
{
    int best = -1;
    double bestShare = 0.45;
    for (int q = 0; q < 4; ++q) {
        const ContentImage& image = wheel.lit[static_cast<std::size_t>(q)];
        const double share = ScreenDriver::MatchImage(shot, image, Rect(0, 0, image.width, image.height),
                                                      wheel.Left() + LitPlaces[static_cast<std::size_t>(q)].x,
                                                      WheelY + LitPlaces[static_cast<std::size_t>(q)].y, 24, 0);
        if (share > bestShare) {
            bestShare = share;
            best = q;
        }
    }
    return best;
}

// The level's pegs above y 350 (where the game deals its greens), from the content folder.
std::vector<RefPtr<Ball>> UpperPegs(const std::string& content)
{
    std::ifstream file(std::filesystem::path(content) / "levels" / "lucky_draw.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<RefPtr<Ball>> pegs;
    for (const RefPtr<PhysObj>& object :
         ReadLevelBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        if (auto* ball = dynamic_cast<Ball*>(object.Get()); ball != nullptr && ball->mPegInfo && ball->mPos.y < 350)
            pegs.emplace_back(ball);
    return pegs;
}

// Where the screen shows a green peg, those under the launcher first (nothing stands between them and it).
std::vector<Point> GreenPegsShown(const Screenshot& shot, const ContentImage& strip, const std::vector<RefPtr<Ball>>& pegs)
{
    std::vector<Point> under;
    std::vector<Point> others;
    for (const RefPtr<Ball>& peg : pegs) {
        const int x = 75 + static_cast<int>(peg->mPos.x - peg->mRadius);
        const int y = 40 + static_cast<int>(peg->mPos.y - peg->mRadius);
        if (ScreenDriver::MatchImage(shot, strip, Rect(0, PegCel * GreenRow, PegCel, PegCel), x, y, 16, 1) < 0.85)
            continue;
        const Point centre{75 + static_cast<int>(peg->mPos.x), 40 + static_cast<int>(peg->mPos.y)};
        (peg->mPos.y < 200 ? under : others).push_back(centre);
    }
    under.insert(under.end(), others.begin(), others.end());
    return under;
}

void SpinTheWheel()
{
    GameSession session("lucky-spin", StepLimit);
    ScreenDriver& game = session.Game();
    PrepareChallengePlayer(game);
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    WheelPictures wheel{ScreenDriver::LoadContentImage("images/luckyspin/spin_spinner.png"),
                        {ScreenDriver::LoadContentImage("images/luckyspin/spin_tripleon.png"),
                         ScreenDriver::LoadContentImage("images/luckyspin/spin_haton.png"),
                         ScreenDriver::LoadContentImage("images/luckyspin/spin_randomon.png"),
                         ScreenDriver::LoadContentImage("images/luckyspin/spin_extraon.png")}};
    ASSERT_TRUE(strip.Valid() && wheel.spinner.Valid());
    for (const ContentImage& lit : wheel.lit)
        ASSERT_TRUE(lit.Valid());
    const std::vector<RefPtr<Ball>> pegs = UpperPegs(game.ContentFolder());
    ASSERT_FALSE(pegs.empty());

    ASSERT_TRUE(session.OpenChallenges());
    ASSERT_TRUE(session.ClickChallengeSlot(LuckyDrawSlot, "challenge-slot"));
    game.MovePointer(30, 300);

    // A shot at a green peg; another one when it went elsewhere, until the wheel comes. The
    // challenge's character is its own: the level starts without a choice (a tip's "Ok" is clicked).
    Screenshot shot;
    bool wheelShown = false;
    for (int attempt = 0; attempt < 4 && !wheelShown; ++attempt) {
        std::vector<Point> greens;
        ASSERT_TRUE(session.WaitFor([&] {
            greens = GreenPegsShown(session.Shot(), strip, pegs);
            if (greens.empty())
                ClickStageTipOk(game, session.Shot());
            return !greens.empty();
        }, "green-pegs-" + std::to_string(attempt)));
        // The launcher follows the pointer until it fires, a moment after the click: the pointer
        // stays. No click may follow: one on the wheel would stop it at once.
        game.MovePointer(greens.front().x, greens.front().y);
        game.Click(greens.front().x, greens.front().y);
        wheelShown = ScreenDriver::WaitUntil([&] {
            shot = game.Capture();
            return WheelAt(shot, wheel, WheelY);
        }, std::chrono::seconds(30));
    }
    game.KeepOnFailure(shot, "lucky-spin-wheel", wheelShown);
    ASSERT_TRUE(wheelShown) << "the wheel at y 140\n" << game.LogText();

    // Turning: the lit quadrant follows the arrow round.
    std::set<int> passed;
    const bool turning = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        if (WheelAt(shot, wheel, WheelY))
            if (const int q = LitQuadrant(shot, wheel); q >= 0)
                passed.insert(q);
        return passed.size() >= 3;
    }, StepLimit);
    game.KeepOnFailure(shot, "lucky-spin-turning", turning);
    ASSERT_TRUE(turning) << passed.size() << " quadrants lit";

    // Stopped: no quadrant lit for a moment, then the prize's quadrant blinks while the wheel stands.
    bool dark = false;
    int prize = -1;
    const bool blinked = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        if (!WheelAt(shot, wheel, WheelY))
            return false;
        const int q = LitQuadrant(shot, wheel);
        if (q < 0)
            dark = true;
        else if (dark)
            prize = q;
        return prize >= 0;
    }, StepLimit);
    game.KeepOnFailure(shot, "lucky-spin-prize", blinked);
    ASSERT_TRUE(blinked) << "the prize's quadrant blinks";
    // Then it goes down and away, and the shot goes on.
    const bool away = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        return !WheelAt(shot, wheel, WheelY) && LitQuadrant(shot, wheel) < 0;
    }, StepLimit);
    game.KeepOnFailure(shot, "lucky-spin-away", away);
    EXPECT_TRUE(away);
    session.Quit();
}

TEST(LuckySpinOnScreen, AShotAtAGreenPegSpinsTheWheelToItsPrize)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(SpinTheWheel, options);
}

} // namespace
} // namespace Kova::Test::LuckySpinOnScreen
