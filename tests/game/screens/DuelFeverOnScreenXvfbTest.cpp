// A duel of BriskoVelmar against the computer on a virtual X display, where
// the board's look depends on the game it plays: a challenge of the test's own
// (written into its copy of the content) plays the lucky spin's level against
// Cinder, with fireballs for both players and the level's one orange peg
// straight under the launcher (the level shows fever buckets of its own). The fireball waiting in the launcher turns; a
// shot straight down burns through to the orange peg and starts the fever,
// whose top bucket is the duel's red one. Reached from the main menu with the
// pointer (a profile through the adventure's third stage, written beforehand
// by the game's profile code). Drawn in software, so that the screen holds the
// content's pixels exactly.

#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kova::Test::DuelFeverOnScreen {
namespace {

constexpr const char* Challenges = R"(// The on-screen duel's challenge.

Page "Duels" {
  Desc: "Play against the computer."

  Trophy "Burning Duel" {
    Id: 201
    Desc: "One orange peg, fireballs for both."
    Levels: lucky_draw
    NumOrange: 1
    Powerups: Fireball=9
    Opponents: Cinder
    OpponentDifficulty: 1
  }
}
)";

// The level's orange peg, straight under the launcher's pivot (400, 70).
constexpr Point OrangePeg{400, 300};
// Where the launcher holds its ball while aiming, whichever way it points.
constexpr Rect LauncherArea(330, 50, 140, 160);
// The fever's middle bucket: the level's own stands at 325, 545 on the field, its picture raised
// by 25 and 32 above it.
constexpr Point TopBucket{75 + 325 - 55, 40 + 545 - 25 - 25 - 7};
constexpr int BucketRowsShown = 30;

constexpr int Turns = 24;

// The picture turned by the angle about its middle, as the game turns a ball's picture (nearest pixel).
ContentImage Turned(const ContentImage& image, double angle)
{
    ContentImage turned = image;
    const double c = std::cos(angle), s = std::sin(angle);
    const double mx = image.width / 2.0, my = image.height / 2.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double dx = x + 0.5 - mx, dy = y + 0.5 - my;
            const int sx = static_cast<int>(std::floor(mx + dx * c - dy * s));
            const int sy = static_cast<int>(std::floor(my + dx * s + dy * c));
            const bool inside = sx >= 0 && sy >= 0 && sx < image.width && sy < image.height;
            turned.pixels[static_cast<std::size_t>(y * image.width + x)] = inside ? image.Pixel(sx, sy) : 0;
        }
    return turned;
}

// The middle of the fireball's colours in the launcher's area; none when too few show.
std::optional<Point> FireCentre(const Screenshot& shot, const ContentImage& fireball)
{
    // The picture's own opaque colours, by their hue: red strong, blue weak.
    const auto fiery = [](std::uint32_t pixel) {
        const int r = static_cast<int>(pixel >> 16 & 0xFF), g = static_cast<int>(pixel >> 8 & 0xFF),
                  b = static_cast<int>(pixel & 0xFF);
        return r >= 180 && r > b + 80 && g > b;
    };
    long sumX = 0, sumY = 0, count = 0;
    for (int y = LauncherArea.y; y < LauncherArea.y + LauncherArea.height; ++y)
        for (int x = LauncherArea.x; x < LauncherArea.x + LauncherArea.width; ++x)
            if (fiery(shot.Pixel(x, y))) {
                sumX += x;
                sumY += y;
                ++count;
            }
    if (count < fireball.width * fireball.height / 8)
        return std::nullopt;
    return Point{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

// The turn (of `Turns`) that the fireball in the launcher shows, -1 when no fireball is there.
int FireballTurn(const Screenshot& shot, const std::vector<ContentImage>& turned)
{
    const ContentImage& upright = turned.front();
    const std::optional<Point> centre = FireCentre(shot, upright);
    if (!centre)
        return -1;
    // Drawn turned and filtered: the nearest of the turns, a few pixels about the colours' middle.
    int best = -1;
    double bestShare = 0.5;
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
            for (int t = 0; t < Turns; ++t) {
                const ContentImage& image = turned[static_cast<std::size_t>(t)];
                const double share = ScreenDriver::MatchImage(shot, image, Rect(0, 0, image.width, image.height),
                                                              centre->x - image.width / 2 + dx,
                                                              centre->y - image.height / 2 + dy, 64, 1);
                if (share > bestShare) {
                    bestShare = share;
                    best = t;
                }
            }
    return best;
}

bool RedTopBucketShown(const Screenshot& shot, const ContentImage& bucket)
{
    // Either row of the picture: unlit or lit by a ball.
    for (int row = 0; row < 2; ++row)
        if (ScreenDriver::MatchImage(shot, bucket, Rect(0, row * bucket.height / 2, bucket.width, BucketRowsShown),
                                     TopBucket.x, TopBucket.y, 24, 1) >= 0.85)
            return true;
    return false;
}

// Every dialog before the level passed with its button: the duel's rules note ("Continue"), a tip
// ("Ok"), the two-player choice ("Play Now!"); done once no box has shown for a while after the
// first (the rules note comes only once the board has slid in, and each next one up to a second
// after the last closed: the while is longer than that, on a loaded machine too).
bool PassTheDialogs(GameSession& session, const ContentImage& box)
{
    constexpr int QuietShots = 15;
    static const ContentImage wide = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton2.png");
    const Rect duelPlayNow((800 - 520) / 2 + 204, 40 + 565 - 90, wide.width, wide.height / 2);
    ScreenDriver& game = session.Game();
    bool seen = false;
    int clear = 0;
    return session.WaitFor([&] {
        const Screenshot& shot = session.Shot();
        const std::vector<DialogBoxTop> boxes = FindDialogBoxTops(shot, box);
        if (boxes.empty())
            return seen && ++clear >= QuietShots;
        seen = true;
        clear = 0;
        if (ButtonShown(shot, wide, duelPlayNow, false) || ButtonShown(shot, wide, duelPlayNow, true))
            game.ClickCentre(duelPlayNow);
        else if (const std::optional<Rect> footer = FooterOf(shot, box, boxes.front()))
            game.ClickCentre(*footer);
        game.MovePointer(790, 590);
        return false;
    }, "dialogs-passed");
}

void PlayTheFever()
{
    GameSession session("duel-fever", std::chrono::seconds(240));
    ScreenDriver& game = session.Game();
    PrepareChallengePlayer(game);
    WriteChallenges(game.ContentFolder(), Challenges);
    const ContentImage fireball = ScreenDriver::LoadContentImage("images/game/fireball.png");
    const ContentImage redBucket = ScreenDriver::LoadContentImage("images/game/rbucket.png");
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    ASSERT_TRUE(fireball.Valid() && redBucket.Valid() && box.Valid());
    std::vector<ContentImage> turned;
    for (int t = 0; t < Turns; ++t)
        turned.push_back(Turned(fireball, 2 * 3.14159265358979 * t / Turns));

    ASSERT_TRUE(session.OpenChallenges());
    ASSERT_TRUE(session.ClickChallengeSlot(0, "challenge-slot"));
    ASSERT_TRUE(PassTheDialogs(session, box)) << game.LogText();
    Screenshot shot;
    // Aiming straight down, at the orange peg.
    game.MovePointer(OrangePeg.x, OrangePeg.y);

    // The fireball in the launcher turns while its player aims (ours waits for the click, which
    // follows once it has been seen turning). Whoever hits the orange peg starts the fever, and
    // its top bucket is the duel's red one.
    std::set<int> seen;
    bool red = false;
    const auto aimingSince = std::chrono::steady_clock::now();
    auto lastClick = aimingSince;
    const bool done = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        if (const int turn = FireballTurn(shot, turned); turn >= 0)
            seen.insert(turn);
        red = red || RedTopBucketShown(shot, redBucket);
        // A shot straight down; on the computer's turn the click changes nothing.
        if ((seen.size() >= 3 || std::chrono::steady_clock::now() - aimingSince > std::chrono::seconds(60)) &&
            std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(5)) {
            game.Click(OrangePeg.x, OrangePeg.y);
            lastClick = std::chrono::steady_clock::now();
        }
        return seen.size() >= 3 && red;
    }, std::chrono::seconds(400));
    game.KeepOnFailure(shot, "duel-fever", done);
    EXPECT_GE(seen.size(), 3u) << "turns of the launcher's fireball seen";
    EXPECT_TRUE(red) << "the duel's red top bucket\n" << game.LogText();
    session.Quit();
}

TEST(DuelFeverOnScreen, TheLaunchersFireballTurnsAndTheFeversTopBucketIsRed)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(PlayTheFever, options);
}

} // namespace
} // namespace Kova::Test::DuelFeverOnScreen
