// The lucky spin's wheel on a board with scripted rules: the quadrant, segment
// and prize of an angle, the spin's hold, slowing and stop, the click that
// finishes it, the prize and the wheel's way out, what it draws, and the
// wheel states its stream refuses.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/board/SlotMachineDialog.h"
#include "game/content/ResourceIds.h"
#include "tests/support/BoardTestSeam.h"
#include "tests/support/RecordingImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace Kova::Test {
namespace {

class SlotMachineTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        manager().AddChild(board.get());
        board->mMatch.opening.FinishTitleCurves();
        ball = new Ball(false);
        peg = new Ball(true);
        peg->SetHasPegInfo(true);
    }
    void TearDown() override
    {
        board->RemoveChildWidgets();
        BoardFixture::TearDown();
    }

    SlotMachineDialog& Wheel() { return *board->mSlotMachineDialog; }

    int Count(const std::string& call) const { return static_cast<int>(std::count(rules->calls.begin(), rules->calls.end(), call)); }

    // Board updates until the wheel is put away; the updates it took (-1 when it stays).
    int UpdatesUntilPutAway(int limit = 3000)
    {
        for (int i = 1; i <= limit; ++i) {
            board->Update();
            if (!board->mMatch.dialogs.slotMachineShown)
                return i;
        }
        return -1;
    }

    RefPtr<Ball> ball;
    RefPtr<Ball> peg;
};

TEST(SlotMachineGeometry, AnAngleGivesItsSegmentQuadrantAndPrize)
{
    const struct {
        float angle;
        int segment;
        int quadrant;
        int prize;
    } cases[] = {
        {0.0f, 0, 0, 2},
        {1.5707964f, 10, 1, 1},
        {3.0f, 19, 2, 0},
        {6.0f, 38, 0, 2},
        // Exactly 7 pi / 4 already belongs to the top quadrant; a step below it does not.
        {5.4977875f, 35, 0, 2},
        {std::nextafter(5.4977875f, 0.0f), 35, 3, 3},
        {4.5f, 29, 3, 3},
        // A turn just past the top, before the angle is wrapped.
        {-1.0f, 35, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(SlotMachineDialog::SegmentOf(c.angle), c.segment);
        EXPECT_EQ(SlotMachineDialog::QuadrantOf(c.angle), c.quadrant);
        EXPECT_EQ(SlotMachineDialog::PrizeOfQuadrant(c.quadrant), c.prize);
    }
    EXPECT_EQ(SlotMachineDialog::PrizeOfQuadrant(4), -1);
    EXPECT_EQ(SlotMachineDialog::PrizeOfQuadrant(-1), -1);
    // Far outside the circle the segment still lies on the rim.
    EXPECT_EQ(SlotMachineDialog::SegmentOf(1e30f), SlotMachineDialog::SegmentOf(1e30f) % 40);
}

TEST_F(SlotMachineTest, TheWheelSlidesInAtItsPlaceHoldsThenTurnsAndTheFastForwardRunsFourUpdates)
{
    SeedRandomNumbers(11);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    SlotMachineDialog& wheel = Wheel();
    ASSERT_TRUE(manager().HasChild(&wheel));
    EXPECT_EQ(wheel.mSlideTargetY, SlotMachineDialog::ShownY);
    EXPECT_EQ(wheel.mY, -wheel.mHeight) << "it falls in from above the window";
    EXPECT_EQ(wheel.mX, (800 - wheel.mWidth) / 2);
    EXPECT_EQ(wheel.GetPreferredHeight(wheel.mWidth), 300);
    EXPECT_EQ(wheel.GetHold(), SlotMachineDialog::HoldSteps);
    EXPECT_EQ(wheel.GetSpeed(), SlotMachineDialog::StartSpeed);
    EXPECT_LT(wheel.GetSlowDownDelay(), 100);
    const float start = wheel.GetAngle();
    const float degrees = start * 180.0f / 3.1415927f;
    EXPECT_NEAR(degrees, std::round(degrees), 1e-3) << "a whole degree";
    EXPECT_EQ(wheel.GetGlows()[static_cast<std::size_t>(wheel.GetSegment())], SlotMachineDialog::GlowLit);

    for (int i = 0; i < SlotMachineDialog::HoldSteps - 4; ++i)
        board->Update();
    EXPECT_EQ(wheel.GetAngle(), start) << "the hold keeps the arrow still";
    EXPECT_EQ(wheel.GetHold(), 4);
    EXPECT_FALSE(wheel.IsQuadrantLit());
    EXPECT_EQ(wheel.mY, SlotMachineDialog::ShownY);
    EXPECT_FALSE(wheel.IsSliding());

    // The right button held away from the replay button: four updates of the wheel in one.
    SetMouse(400, 300);
    HoldRightButton(true);
    board->Update();
    HoldRightButton(false);
    EXPECT_EQ(wheel.GetHold(), 0);
    EXPECT_EQ(wheel.GetAngle(), start);
    board->Update();
    EXPECT_TRUE(wheel.IsQuadrantLit());
    const float turned = start - SlotMachineDialog::StartSpeed;
    EXPECT_FLOAT_EQ(wheel.GetAngle(), turned < 0 ? turned + 6.2831855f : turned);
    EXPECT_EQ(rules->updates, 0) << "the wheel holds the sub-steps";
}

TEST_F(SlotMachineTest, AClickInTheHoldFinishesTheSpinAndGrantsThePrizeInTheSameCall)
{
    SeedRandomNumbers(3);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    SlotMachineDialog& wheel = Wheel();
    ASSERT_EQ(wheel.GetHold(), SlotMachineDialog::HoldSteps);
    rules->calls.clear();

    wheel.MouseDown(100, 100, 1);
    EXPECT_FALSE(wheel.IsSpinning());
    EXPECT_EQ(wheel.GetSpeed(), 0.0f);
    EXPECT_EQ(wheel.GetHold(), 0);
    EXPECT_EQ(wheel.GetStopCounter(), 1);
    EXPECT_NE(wheel.GetSegment() % 10, 5);
    EXPECT_EQ(wheel.GetQuadrant(), SlotMachineDialog::QuadrantOf(wheel.GetAngle()));
    const std::string grant = "GrantSpinBonus " + std::to_string(SlotMachineDialog::PrizeOfQuadrant(wheel.GetQuadrant()));
    EXPECT_EQ(rules->calls, std::vector<std::string>{grant});
    for (const int glow : wheel.GetGlows())
        EXPECT_EQ(glow, 0);
    // A second click changes nothing.
    wheel.MouseDown(100, 100, 1);
    EXPECT_EQ(Count(grant), 1);

    // The winning quadrant blinks in its odd 20-update periods, then the wheel goes down and away.
    for (int i = 0; i < 19; ++i)
        board->Update();
    EXPECT_EQ(wheel.GetStopCounter(), 20);
    EXPECT_TRUE(wheel.IsQuadrantLit());
    const int lit = static_cast<int>(std::count(wheel.GetGlows().begin(), wheel.GetGlows().end(), SlotMachineDialog::GlowLit));
    EXPECT_EQ(lit, 11) << "the quadrant's ten segments and its two dividers";
    for (int i = 0; i < 20; ++i)
        board->Update();
    EXPECT_FALSE(wheel.IsQuadrantLit());
    while (wheel.GetStopCounter() < SlotMachineDialog::SlideAwayAt)
        board->Update();
    EXPECT_EQ(wheel.mSlideTargetY, 600);
    EXPECT_EQ(Count("AwardLuckySpinPrize"), 0);
    EXPECT_TRUE(board->mMatch.dialogs.slotMachineShown);
    EXPECT_EQ(UpdatesUntilPutAway(), SlotMachineDialog::PutAwayAfter - SlotMachineDialog::SlideAwayAt + 1);
    EXPECT_FALSE(manager().HasChild(&wheel));
    EXPECT_EQ(Count("AwardLuckySpinPrize"), 1);
    EXPECT_EQ(Count(grant), 1);
    EXPECT_FALSE(wheel.IsSpinOpen());
}

TEST_F(SlotMachineTest, APausedBoardLetsTheClickOnlyResumeAndTheWheelWaits)
{
    board->ShowSlotMachine(ball.Get(), peg.Get());
    SlotMachineDialog& wheel = Wheel();
    board->Pause(true);
    const int hold = wheel.GetHold();
    board->Update();
    EXPECT_EQ(wheel.GetHold(), hold);
    wheel.MouseDown(10, 10, 1);
    EXPECT_FALSE(board->IsPaused());
    EXPECT_TRUE(wheel.IsSpinning());
    EXPECT_EQ(wheel.GetHold(), hold);
}

TEST_F(SlotMachineTest, SeededSpinsNeverStopBySlowingOnADividerAndClickOrWaitStopAlike)
{
    std::set<int> quadrants;
    std::set<int> segments;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandomNumbers(seed);
        board->ShowSlotMachine(ball.Get(), peg.Get());
        Wheel().FinishSpin();
        const int segment = Wheel().GetSegment();
        EXPECT_NE(segment % 10, 5);
        EXPECT_EQ(Wheel().GetQuadrant(), SlotMachineDialog::QuadrantOf(Wheel().GetAngle()));
        quadrants.insert(Wheel().GetQuadrant());
        segments.insert(segment);
        if (seed <= 5) {
            // The same spin left to the updates stops on the same segment.
            const float angle = Wheel().GetAngle();
            SeedRandomNumbers(seed);
            board->ShowSlotMachine(ball.Get(), peg.Get());
            while (Wheel().IsSpinning())
                board->Update();
            EXPECT_EQ(Wheel().GetSegment(), segment);
            EXPECT_EQ(Wheel().GetAngle(), angle);
        }
        board->HideSlotMachine();
    }
    EXPECT_EQ(quadrants.size(), 4u);
    EXPECT_GE(segments.size(), 20u);
}

TEST_F(SlotMachineTest, EveryDingTicksTheCounterAndTheGlowsFade)
{
    SeedRandomNumbers(21);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    SlotMachineDialog& wheel = Wheel();
    int arrivals = 0;
    int last = wheel.GetSegment();
    while (wheel.GetHold() > 0)
        board->Update();
    for (int i = 0; i < 100 && wheel.IsSpinning(); ++i) {
        const std::array<int, 40> glows = wheel.GetGlows();
        board->Update();
        if (wheel.GetSegment() != last && wheel.GetSegment() % 10 == 6)
            ++arrivals;
        last = wheel.GetSegment();
        for (std::size_t s = 0; s < glows.size(); ++s) {
            if (static_cast<int>(s) != wheel.GetSegment()) {
                EXPECT_EQ(wheel.GetGlows()[s], std::max(0, glows[s] - 1)) << s;
            }
        }
        EXPECT_EQ(wheel.GetGlows()[static_cast<std::size_t>(wheel.GetSegment())], SlotMachineDialog::GlowLit);
    }
    EXPECT_GT(arrivals, 0);
    EXPECT_EQ(wheel.GetTickCounter(), arrivals % 4);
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
    SlotMachineDialog& wheel = Wheel();
    EXPECT_EQ(std::make_pair(wheel.mWidth, wheel.mHeight), std::make_pair(348, 348)) << "the spinner's size";
    const auto drawn = [&wheel] {
        RecordingImage screen(348, 348);
        Graphics g(&screen);
        wheel.Draw(g);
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

// The wheel's stream with one field replaced, read into a fresh wheel.
TEST_F(SlotMachineTest, TheStreamRefusesAWheelThatTurnsByNoNumberOrPointsOffTheRim)
{
    const auto written = [this](int version) {
        DataSync sync;
        DataWriter& writer = sync.OpenWriteMemory(64);
        sync.SetVersion(version);
        Wheel().Sync(sync);
        sync.ResolvePointerFixups();
        writer.FlushBits();
        return BytesOf(writer);
    };
    const auto read = [this](const std::vector<std::uint8_t>& bytes, int version = 61) {
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        sync.SetVersion(version);
        Wheel().Sync(sync);
        sync.ResolvePointerFixups();
    };
    SeedRandomNumbers(8);
    board->ShowSlotMachine(nullptr, nullptr);
    const std::vector<std::uint8_t> good = written(61);
    ASSERT_NO_THROW(read(good));
    SaveFuzzSeed("SlotMachine", "spinning", 61, good);

    // Quadrant and stop counter, the two empty object references, then angle, speed and segment.
    constexpr std::size_t QuadrantAt = 0, AngleAt = 16, SpeedAt = 20, SegmentAt = 24;
    const auto withInt = [&good](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    const auto withFloat = [&good](std::size_t at, float value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    float readAngle = 0;
    std::memcpy(&readAngle, good.data() + AngleAt, sizeof readAngle);
    ASSERT_EQ(readAngle, Wheel().GetAngle()) << "the layout the cases patch";

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } bad[] = {
        {"angle NaN", withFloat(AngleAt, std::numeric_limits<float>::quiet_NaN())},
        {"angle infinite", withFloat(AngleAt, std::numeric_limits<float>::infinity())},
        {"speed NaN", withFloat(SpeedAt, std::numeric_limits<float>::quiet_NaN())},
        {"speed infinite", withFloat(SpeedAt, -std::numeric_limits<float>::infinity())},
        {"quadrant -1", withInt(QuadrantAt, -1)},
        {"quadrant 4", withInt(QuadrantAt, 4)},
        {"segment -1", withInt(SegmentAt, -1)},
        {"segment 40", withInt(SegmentAt, 40)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(read(c.bytes), DataReaderException);
    }
    // The ends of the ranges read.
    EXPECT_NO_THROW(read(withInt(SegmentAt, 39)));
    EXPECT_NO_THROW(read(withInt(SegmentAt, 0)));
    EXPECT_NO_THROW(read(withInt(QuadrantAt, 3)));

    // A stopped wheel with its ball and peg, at the newest version, reads back as written.
    board->ShowSlotMachine(ball.Get(), peg.Get());
    Wheel().FinishSpin();
    const std::vector<std::uint8_t> stopped = written(82);
    SaveFuzzSeed("SlotMachine", "stopped_with_ball", 82, stopped);
    read(stopped, 82);
    ASSERT_NE(Wheel().GetBall(), nullptr);
    EXPECT_NE(Wheel().GetBall(), ball.Get()) << "a ball of its own, read from the stream";
    EXPECT_FALSE(Wheel().IsSpinning());
    EXPECT_EQ(written(82), stopped);
    // The oldest stream with the wheel writes its ball in that version's form.
    const std::vector<std::uint8_t> oldest = written(61);
    SaveFuzzSeed("SlotMachine", "stopped_with_ball_v61", 61, oldest);
    read(oldest, 61);
    EXPECT_EQ(written(61), oldest);
}

} // namespace
} // namespace Kova::Test
