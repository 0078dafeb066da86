// The credits' LED sign: pictures become dots on a 4-pixel pitch, pages wait
// for their start, move along their curves, stay for their pause and free
// their pictures once the last page showing them has gone; animated pages
// show one cel at a time.

#include "game/screens/LedPageEngine.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
// A named namespace: the file is compiled in one batch with the other screen tests.
namespace LedEngineCases {

constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Green = 0xFF00FF00;
// Where the credits screen puts its sign.
const Rect Sign(228, 51, 500, 516);
// The page language's still transitions and a slide taking 100 updates.
constexpr const char* AtZero = "b#0,0,0.01,0.01,~         ~~";
constexpr const char* AtOne = "b#1,1,0.01,0.01,~         ~~";
constexpr const char* FromRight = "b+-1,1,0.01,1,~###         ~P###";

std::unique_ptr<DDImage> Filled(int width, int height, std::uint32_t color)
{
    auto image = std::make_unique<DDImage>();
    image->CreateBlank(width, height);
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + width * height, color);
    image->RecordBitsChange();
    return image;
}

std::uint32_t At(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

// The colour as a blit onto the screen keeps it: each channel within one step.
bool Shown(std::uint32_t pixel, std::uint32_t color)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((color >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

LedPage StillPage(Image* source, const std::string& key, int pause = 0)
{
    LedPage page;
    page.source = source;
    page.imageKey = key;
    page.pause = pause;
    page.xTransition = AtZero;
    page.yTransition = AtZero;
    page.alphaTransition = AtOne;
    return page;
}

// A screen to draw the sign on.
struct Screen {
    MemoryImage image;
    Screen() { image.CreateBlank(800, 600); }
    void Draw(LedPageEngine& engine)
    {
        image.ClearBits();
        Graphics g(&image);
        engine.Draw(g);
    }
};

TEST(LedPageEngine, EachPixelBecomesADotWithAGapOfOneDot)
{
    auto source = Filled(2, 2, Red);
    source->GetBits()[3] = 0; // one clear pixel stays clear
    source->RecordBitsChange();
    std::unique_ptr<Image> led = BuildLedImage(source.get(), 2);
    ASSERT_NE(led, nullptr);
    ASSERT_EQ(led->width, 8);
    ASSERT_EQ(led->height, 8);
    auto& dots = dynamic_cast<MemoryImage&>(*led);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inDot = x % 4 < 2 && y % 4 < 2;
            const bool clearPixel = x >= 4 && y >= 4;
            EXPECT_EQ(At(dots, x, y), inDot && !clearPixel ? Red : 0u) << x << ", " << y;
        }

    // Larger sources show their first 256 columns and rows only.
    auto wide = Filled(300, 3, Green);
    std::unique_ptr<Image> clipped = BuildLedImage(wide.get(), 2);
    EXPECT_EQ(clipped->width, LedPageEngine::MaxSourceSide * 4);
    EXPECT_EQ(clipped->height, 12);
    EXPECT_EQ(BuildLedImage(nullptr, 2), nullptr);
}

TEST(LedPageEngine, AFullSizePageFillsTheSign)
{
    LedPageEngine engine;
    engine.SetSignArea(Sign);
    auto source = Filled(125, 129, Green);
    Image* page = source.get();
    engine.QueuePage(StillPage(page, "__Page0__", 5), std::move(source));
    engine.Update();
    Screen screen;
    screen.Draw(engine);
    EXPECT_TRUE(Shown(At(screen.image, 228, 51), Green)) << "the first dot at the sign's corner";
    EXPECT_TRUE(Shown(At(screen.image, 229, 52), Green));
    EXPECT_EQ(At(screen.image, 230, 51), 0u) << "a gap";
    EXPECT_TRUE(Shown(At(screen.image, 228 + 124 * 4 + 1, 51 + 128 * 4 + 1), Green)) << "the last dot";
    EXPECT_EQ(At(screen.image, 727, 566), 0u);
    EXPECT_EQ(At(screen.image, 227, 51), 0u) << "nothing left of the sign";
    EXPECT_EQ(At(screen.image, 228, 567), 0u) << "nothing below it";
}

TEST(LedPageEngine, PagesStartOnTimeMoveAlongTheirCurvesAndStayForTheirPause)
{
    LedPageEngine engine;
    engine.SetSignArea(Sign);
    auto source = Filled(4, 4, Red);
    LedPage page = StillPage(source.get(), "__Page0__", 3);
    page.startTime = 5;
    page.xTransition = FromRight;
    page.offsetX = 2;
    page.offsetY = -1;
    engine.QueuePage(page, std::move(source));

    for (int t = 0; t < 5; ++t)
        engine.Update();
    EXPECT_TRUE(engine.GetActions().empty()) << "not before its start";
    engine.Update();
    ASSERT_EQ(engine.GetActions().size(), 1u);
    EXPECT_TRUE(engine.GetQueue().empty());

    // From the right edge of the sign to its place, on the 4-pixel pitch, offsets in dots.
    const Point start = engine.GetPagePosition(0);
    EXPECT_GE(start.x, 228 + 490);
    EXPECT_EQ((start.x - 228) % 4, 0);
    EXPECT_EQ(start.y, 51 - 4);
    int updates = 1;
    while (!engine.GetActions()[0].x.done && updates < 200) {
        engine.Update();
        ++updates;
    }
    EXPECT_NEAR(updates, 100, 1) << "the slide lasts its curve";
    EXPECT_EQ(engine.GetPagePosition(0).x, 228 + 8);
    for (int pause = 0; pause < 3 + 1; ++pause) {
        ASSERT_EQ(engine.GetActions().size(), 1u) << "stays for its pause";
        engine.Update();
    }
    EXPECT_TRUE(engine.GetActions().empty());
    EXPECT_TRUE(engine.IsEmpty());
    EXPECT_EQ(engine.GetOwnedCount(), 0u) << "its picture goes with it";

    // Multipliers scale the transition; a negative place rounds down to the pitch.
    auto other = Filled(1, 1, Red);
    LedPage half = StillPage(other.get(), "half");
    half.xTransition = "b#-0.0025,-0.0025,0.01,1,~         ~~";
    half.xMultiplier = 2;
    engine.QueuePage(half, nullptr);
    engine.Update();
    EXPECT_EQ(engine.GetPagePosition(0).x, 228 - 4) << "-2.5 pixels: one dot left";
}

TEST(LedPageEngine, ASharedPictureIsFreedOnceAfterItsLastPage)
{
    LedPageEngine engine;
    engine.SetSignArea(Sign);
    auto picture = Filled(3, 3, Red);
    LedPage first = StillPage(picture.get(), "images/logo", 2);
    LedPage second = StillPage(picture.get(), "images/logo", 2);
    second.startTime = 10;
    engine.QueuePage(first, nullptr);
    engine.QueuePage(second, nullptr);
    Screen screen;

    engine.Update();
    screen.Draw(engine);
    ASSERT_TRUE(engine.HasLedImage("images/logo"));
    EXPECT_EQ(engine.GetCachedCount(), 1u);
    for (int t = 1; t < 10; ++t)
        engine.Update();
    EXPECT_TRUE(engine.GetActions().empty()) << "the first page has ended";
    EXPECT_TRUE(engine.HasLedImage("images/logo")) << "kept for the page still queued";

    engine.Update();
    screen.Draw(engine);
    EXPECT_TRUE(Shown(At(screen.image, 228, 51), Red));
    EXPECT_EQ(engine.GetCachedCount(), 1u) << "one LED picture for both pages";
    for (int t = 0; t < 5; ++t)
        engine.Update();
    EXPECT_TRUE(engine.IsEmpty());
    EXPECT_FALSE(engine.HasLedImage("images/logo")) << "freed after the last page";
    EXPECT_EQ(engine.GetCachedCount(), 0u);
}

TEST(LedPageEngine, AnimatedPagesShowOneCelAtTheirFrameRateAndStillOnesTheWholeSheet)
{
    // Two cels side by side, red then green.
    auto sheet = Filled(2, 1, Red);
    sheet->GetBits()[1] = Green;
    sheet->celColumns = 2;
    sheet->RecordBitsChange();
    LedPageEngine engine;
    engine.SetSignArea(Sign);
    LedPage still = StillPage(sheet.get(), "sheet", 100);
    LedPage animated = StillPage(sheet.get(), "sheet", 100);
    animated.frameRate = 3;
    animated.offsetY = 10;
    engine.QueuePage(still, nullptr);
    engine.QueuePage(animated, nullptr);
    Screen screen;
    const int animatedY = 51 + 40;
    std::vector<std::uint32_t> shown;
    for (int t = 0; t < 8; ++t) {
        engine.Update();
        screen.Draw(engine);
        EXPECT_TRUE(Shown(At(screen.image, 228, 51), Red));
        EXPECT_TRUE(Shown(At(screen.image, 232, 51), Green)) << "the whole sheet";
        EXPECT_EQ(At(screen.image, 232, animatedY), 0u) << "one cel only";
        const std::uint32_t cel = At(screen.image, 228, animatedY);
        shown.push_back(Shown(cel, Red) ? Red : Shown(cel, Green) ? Green : cel);
    }
    // Ages 1 to 8 (an update has passed before each draw) at three updates a cel.
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{Red, Red, Green, Green, Green, Red, Red, Red}));

    // A negative frame rate draws the sheet still.
    engine.Reset();
    animated.frameRate = -2;
    engine.QueuePage(animated, nullptr);
    engine.Update();
    screen.Draw(engine);
    EXPECT_TRUE(Shown(At(screen.image, 232, animatedY), Green));
}

TEST(LedPageEngine, AFadingPageIsDrawnAtTheAlphaOfItsCurve)
{
    LedPageEngine engine;
    engine.SetSignArea(Sign);
    auto source = Filled(1, 1, 0xFFFFFFFF);
    LedPage page = StillPage(source.get(), "fade", 10);
    page.alphaTransition = "b#0.5,0.5,0.01,0.01,~         ~~";
    engine.QueuePage(page, std::move(source));
    engine.Update();
    Screen screen;
    screen.image.FillRect(Rect(0, 0, 800, 600), Color(0, 0, 0), DrawMode::Normal);
    {
        Graphics g(&screen.image);
        engine.Draw(g);
    }
    const std::uint32_t blended = At(screen.image, 228, 51) & 0xFF;
    EXPECT_GT(blended, 100u);
    EXPECT_LT(blended, 160u);
}

} // namespace LedEngineCases
} // namespace Kova
