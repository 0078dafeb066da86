// The lucky spin's dialog on a board with scripted rules: where it slides in
// and away, the click that finishes the match's wheel or only ends the pause,
// and what it draws of the wheel.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/board/SlotMachineDialog.h"
#include "game/match/MatchWheel.h"
#include "game/content/ResourceIds.h"
#include "tests/support/BoardTestSeam.h"
#include "tests/support/RecordingImage.h"

#include <algorithm>

namespace Kova::Test {
namespace {

class SlotMachineTest : public SpinFixture {
protected:
    SlotMachineDialog& Dialog() { return *board->mSlotMachineDialog; }

    // Board updates until the wheel is put away; the updates it took (-1 when it stays).
    int UpdatesUntilPutAway(int limit = 3000)
    {
        for (int i = 1; i <= limit; ++i) {
            board->Update();
            if (!board->mMatch.GetDialogs().slotMachineShown)
                return i;
        }
        return -1;
    }
};

TEST_F(SlotMachineTest, TheDialogSlidesInToItsPlaceWhileTheWheelHolds)
{
    SeedRandomNumbers(11);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    SlotMachineDialog& dialog = Dialog();
    ASSERT_TRUE(manager().HasChild(&dialog));
    EXPECT_EQ(dialog.mSlideTargetY, SlotMachineDialog::ShownY);
    EXPECT_EQ(dialog.mY, -dialog.mHeight) << "it falls in from above the window";
    EXPECT_EQ(dialog.mX, (800 - dialog.mWidth) / 2);
    EXPECT_EQ(dialog.GetPreferredHeight(dialog.mWidth), 300);

    for (int i = 0; i < MatchWheel::HoldSteps - 4; ++i)
        board->Update();
    EXPECT_EQ(Wheel().GetHold(), 4);
    EXPECT_EQ(dialog.mY, SlotMachineDialog::ShownY);
    EXPECT_FALSE(dialog.IsSliding());
}

TEST_F(SlotMachineTest, AClickInTheHoldFinishesTheSpinAndGrantsThePrizeInTheSameCall)
{
    SeedRandomNumbers(3);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    SlotMachineDialog& dialog = Dialog();
    MatchWheel& wheel = Wheel();
    ASSERT_EQ(wheel.GetHold(), MatchWheel::HoldSteps);
    rules->calls.clear();

    dialog.MouseDown(100, 100, 1);
    EXPECT_FALSE(wheel.IsSpinning());
    EXPECT_EQ(wheel.GetSpeed(), 0.0f);
    EXPECT_EQ(wheel.GetHold(), 0);
    EXPECT_EQ(wheel.GetStopCounter(), 1);
    EXPECT_NE(wheel.GetSegment() % 10, 5);
    EXPECT_EQ(wheel.GetQuadrant(), MatchWheel::QuadrantOf(wheel.GetAngle()));
    const std::string grant = "GrantSpinBonus " + std::to_string(MatchWheel::PrizeOfQuadrant(wheel.GetQuadrant()));
    EXPECT_EQ(rules->calls, std::vector<std::string>{grant});
    for (const int glow : wheel.GetGlows())
        EXPECT_EQ(glow, 0);
    // A second click changes nothing.
    dialog.MouseDown(100, 100, 1);
    EXPECT_EQ(Count(grant), 1);

    // At SlideAwayAt the dialog heads down and off the window; it leaves the manager as the wheel is put away.
    while (wheel.GetStopCounter() < MatchWheel::SlideAwayAt)
        board->Update();
    EXPECT_EQ(dialog.mSlideTargetY, 600);
    EXPECT_TRUE(manager().HasChild(&dialog));
    EXPECT_EQ(UpdatesUntilPutAway(), MatchWheel::PutAwayAfter - MatchWheel::SlideAwayAt + 1);
    EXPECT_FALSE(manager().HasChild(&dialog));
    EXPECT_GT(dialog.mY, SlotMachineDialog::ShownY) << "on its way down";
    EXPECT_EQ(Count("AwardLuckySpinPrize"), 1);
}

TEST_F(SlotMachineTest, APausedBoardLetsTheClickOnlyResumeAndTheWheelWaits)
{
    board->ShowSlotMachine(ball.Get(), peg.Get());
    MatchWheel& wheel = Wheel();
    board->Pause(true);
    const int hold = wheel.GetHold();
    board->Update();
    EXPECT_EQ(wheel.GetHold(), hold);
    Dialog().MouseDown(10, 10, 1);
    EXPECT_FALSE(board->IsPaused());
    EXPECT_TRUE(wheel.IsSpinning());
    EXPECT_EQ(wheel.GetHold(), hold);
}

TEST_F(SlotMachineTest, TheWheelDrawsItsPartsAtTheirPlacesAndNothingUnderThePauseScreen)
{
    const auto make = [](int w, int h, int rows = 1, int columns = 1) {
        auto image = std::make_unique<Image>();
        image->width = w;
        image->height = h;
        image->celRows = rows;
        image->celColumns = columns;
        return image;
    };
    const auto spinner = make(348, 348), arrow = make(88, 120), triple = make(198, 124), hat = make(124, 198),
               random = make(204, 118), extra = make(124, 198), text = make(158, 400, 10), textOn = make(158, 400, 10),
               light = make(24, 24), divider = make(48, 24, 1, 2);
    Res::IMAGE_SPIN_SPINNER = spinner.get();
    Res::IMAGE_SPIN_ARROW = arrow.get();
    Res::IMAGE_SPIN_TRIPLEON = triple.get();
    Res::IMAGE_SPIN_HATON = hat.get();
    Res::IMAGE_SPIN_RANDOMON = random.get();
    Res::IMAGE_SPIN_EXTRAON = extra.get();
    Res::IMAGE_SPIN_RANDOMTEXT = text.get();
    Res::IMAGE_SPIN_RANDOMTEXTON = textOn.get();
    Res::IMAGE_SPIN_RIMLIGHT = light.get();
    Res::IMAGE_SPIN_RIMLIGHT2 = divider.get();
    struct Restore {
        ~Restore()
        {
            for (Image** image : {&Res::IMAGE_SPIN_SPINNER, &Res::IMAGE_SPIN_ARROW, &Res::IMAGE_SPIN_TRIPLEON,
                                  &Res::IMAGE_SPIN_HATON, &Res::IMAGE_SPIN_RANDOMON, &Res::IMAGE_SPIN_EXTRAON,
                                  &Res::IMAGE_SPIN_RANDOMTEXT, &Res::IMAGE_SPIN_RANDOMTEXTON, &Res::IMAGE_SPIN_RIMLIGHT,
                                  &Res::IMAGE_SPIN_RIMLIGHT2})
                *image = nullptr;
        }
    } restore;

    SeedRandomNumbers(5);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    SlotMachineDialog& dialog = Dialog();
    const MatchWheel& wheel = Wheel();
    EXPECT_EQ(std::make_pair(dialog.mWidth, dialog.mHeight), std::make_pair(348, 348)) << "the spinner's size";
    const auto drawn = [&dialog] {
        RecordingImage screen(348, 348);
        Graphics g(&screen);
        dialog.Draw(g);
        return screen;
    };

    // In the hold: the spinner, the power's name, the start segment's light and the arrow; no quadrant lit.
    RecordingImage held = drawn();
    ASSERT_EQ(held.BlitsOf(spinner.get()).size(), 1u);
    EXPECT_EQ(held.BlitsOf(spinner.get())[0].x, 0);
    EXPECT_TRUE(held.BlitsOf(triple.get()).empty() && held.BlitsOf(hat.get()).empty() &&
                held.BlitsOf(random.get()).empty() && held.BlitsOf(extra.get()).empty());
    ASSERT_EQ(held.BlitsOf(text.get()).size(), 1u);
    EXPECT_EQ(held.BlitsOf(text.get())[0].sourceRect, text->GetCelRect(wheel.GetIcon()));
    EXPECT_EQ(std::make_pair(held.BlitsOf(text.get())[0].x, held.BlitsOf(text.get())[0].y), std::make_pair(95.0f, 240.0f));
    ASSERT_EQ(held.BlitsOf(arrow.get()).size(), 1u);
    EXPECT_EQ(held.BlitsOf(arrow.get())[0].kind, DrawCall::Kind::BlitRotated);
    EXPECT_EQ(std::make_pair(held.BlitsOf(arrow.get())[0].x, held.BlitsOf(arrow.get())[0].y), std::make_pair(130.0f, 91.0f));
    EXPECT_FLOAT_EQ(static_cast<float>(held.BlitsOf(arrow.get())[0].angle), wheel.GetAngle());

    // Turning: the quadrant under the arrow lit at its place, and the rim lights at their rim points.
    while (wheel.GetHold() > 0)
        board->Update();
    for (int i = 0; i < 30; ++i)
        board->Update();
    ASSERT_TRUE(wheel.IsSpinning());
    RecordingImage turning = drawn();
    const struct {
        Image* image;
        int x, y;
    } lit[] = {{triple.get(), 75, 19}, {hat.get(), 19, 76}, {random.get(), 72, 212}, {extra.get(), 206, 76}};
    const auto& shown = lit[wheel.GetQuadrant()];
    ASSERT_EQ(turning.BlitsOf(shown.image).size(), 1u);
    EXPECT_EQ(std::make_pair(turning.BlitsOf(shown.image)[0].x, turning.BlitsOf(shown.image)[0].y),
              std::make_pair(static_cast<float>(shown.x), static_cast<float>(shown.y)));
    const std::size_t glowing = static_cast<std::size_t>(
        std::count_if(wheel.GetGlows().begin(), wheel.GetGlows().end(), [](int glow) { return glow > 0; }));
    EXPECT_EQ(turning.BlitsOf(light.get()).size() + turning.BlitsOf(divider.get()).size(), glowing);
    const Point rim[] = {{162, 4}, {138, 6}, {114, 12}, {91, 21}, {70, 34}, {48, 48}, {35, 69}};
    for (const DrawCall& call : turning.BlitsOf(light.get())) {
        const int alpha = call.Alpha();
        EXPECT_GT(alpha, 0);
        EXPECT_LE(alpha, 255);
    }
    // The first segments' lights, when lit, at the rim's points.
    for (int s = 0; s < 7; ++s) {
        if (wheel.GetGlows()[static_cast<std::size_t>(s)] <= 0)
            continue;
        const auto calls = s == 5 ? turning.BlitsOf(divider.get()) : turning.BlitsOf(light.get());
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const DrawCall& call) {
            return call.x == static_cast<float>(rim[s].x) && call.y == static_cast<float>(rim[s].y);
        })) << s;
    }

    // Under the board's pause screen the wheel draws nothing itself.
    BoardTestSeam::ViewOf(*board).mHudSlide = 5;
    EXPECT_TRUE(drawn().calls.empty());
    BoardTestSeam::ViewOf(*board).mHudSlide = 0;
}

} // namespace
} // namespace Kova::Test
