// Speech bubbles: layout and word wrap, the pointer's anchor and where the
// pointer lands, side pointers held at their limits, the cached image, and the
// states with their delay, display time and sound.

#include "game/presentation/SpeechBubble.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "tests/framework/graphics/TestFont.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

class SoundApp : public Kova::Test::PresentationApp {
public:
    std::vector<int> played;
    void PlaySound(int soundId) override { played.push_back(soundId); }
};

std::unique_ptr<MemoryImage> Solid(int w, int h, std::uint32_t argb)
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->RecordBitsChange();
    return image;
}

std::uint32_t Pixel(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.width + x];
}

// Each channel within 2 of the other's (blending may round a channel down).
bool Close(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2)
            return false;
    return true;
}

constexpr std::uint32_t FrameColor = 0xFF808080u;
constexpr std::uint32_t LeftPointerColor = 0xFFFF0000u;
constexpr std::uint32_t RightPointerColor = 0xFF00FF00u;
constexpr std::uint32_t TopPointerColor = 0xFF0000FFu;
constexpr std::uint32_t BottomPointerColor = 0xFFFFFF00u;

// The frame at the sizes of the game's images: 24 x 24 pieces, side pointers
// 30 x 24, top and bottom pointers 24 x 30. The test font stands in for the text.
class SpeechBubbleTest : public ::testing::Test {
protected:
    SpeechBubbleTest()
    {
        Image** frame[] = {&Res::IMAGE_TROPHY_SPEECH_BR, &Res::IMAGE_TROPHY_SPEECH_BL, &Res::IMAGE_TROPHY_SPEECH_B,
                           &Res::IMAGE_TROPHY_SPEECH_TL, &Res::IMAGE_TROPHY_SPEECH_T,  &Res::IMAGE_TROPHY_SPEECH_TR,
                           &Res::IMAGE_TROPHY_SPEECH_L,  &Res::IMAGE_TROPHY_SPEECH_R,  &Res::IMAGE_TROPHY_SPEECH_C};
        for (Image** id : frame) {
            pieces.push_back(Solid(24, 24, FrameColor));
            *id = pieces.back().get();
        }
        pieces.push_back(Solid(24, 30, BottomPointerColor));
        Res::IMAGE_TROPHY_SPEECH_BP = pieces.back().get();
        pieces.push_back(Solid(30, 24, LeftPointerColor));
        Res::IMAGE_TROPHY_SPEECH_LP = pieces.back().get();
        pieces.push_back(Solid(30, 24, RightPointerColor));
        Res::IMAGE_TROPHY_SPEECH_RP = pieces.back().get();
        pieces.push_back(Solid(24, 30, TopPointerColor));
        Res::IMAGE_TROPHY_SPEECH_TP = pieces.back().get();
        bubble = std::make_unique<SpeechBubble>();
    }
    ~SpeechBubbleTest() override
    {
        Image** ids[] = {&Res::IMAGE_TROPHY_SPEECH_BR, &Res::IMAGE_TROPHY_SPEECH_BL, &Res::IMAGE_TROPHY_SPEECH_B,
                         &Res::IMAGE_TROPHY_SPEECH_TL, &Res::IMAGE_TROPHY_SPEECH_T,  &Res::IMAGE_TROPHY_SPEECH_TR,
                         &Res::IMAGE_TROPHY_SPEECH_L,  &Res::IMAGE_TROPHY_SPEECH_R,  &Res::IMAGE_TROPHY_SPEECH_C,
                         &Res::IMAGE_TROPHY_SPEECH_BP, &Res::IMAGE_TROPHY_SPEECH_LP, &Res::IMAGE_TROPHY_SPEECH_RP,
                         &Res::IMAGE_TROPHY_SPEECH_TP};
        for (Image** id : ids)
            *id = nullptr;
    }

    // Inner size 200 x 100 (a one-line text, held up by the minimum height).
    void OneLineBubble()
    {
        bubble->minInnerHeight = 100;
        bubble->SetText("Hello", Color(0, 0, 0), &font);
    }

    // Updates until the bubble is in the state or `limit` updates passed.
    void UpdateUntil(BubbleState state, int limit = 100)
    {
        for (int i = 0; i < limit && bubble->state != state; ++i)
            bubble->Update();
    }

    Kova::Test::PresentationEnvironment environment;
    SoundApp app;
    Kova::Test::TestFont font; // ascent 8 (1 of it padding), height 10, 6 pixels a character
    std::vector<std::unique_ptr<MemoryImage>> pieces;
    std::unique_ptr<SpeechBubble> bubble;
};

TEST_F(SpeechBubbleTest, ConstructionTakesTheFrameImagesAndTheDefaults)
{
    EXPECT_EQ(bubble->frameImages[SpeechBubble::BottomRightCorner], Res::IMAGE_TROPHY_SPEECH_BR);
    EXPECT_EQ(bubble->frameImages[SpeechBubble::Centre], Res::IMAGE_TROPHY_SPEECH_C);
    EXPECT_EQ(bubble->frameImages[SpeechBubble::TopPointer], Res::IMAGE_TROPHY_SPEECH_TP);
    EXPECT_EQ(bubble->width, 200);
    EXPECT_EQ(bubble->lineSpacing, 25);
    EXPECT_EQ(bubble->textInsetX, -5);
    EXPECT_EQ(bubble->textInsetY, -5);
    EXPECT_EQ(bubble->justification, -1);
    EXPECT_EQ(bubble->sound, -1);
    EXPECT_EQ(bubble->state, BubbleState::Hidden);
    // The curves run from their strings: the appear scale 0.15 long in steps of 0.01.
    EXPECT_EQ(bubble->appearScale.type, CurveSampled);
    EXPECT_FLOAT_EQ(static_cast<float>(bubble->appearScale.endTime), 0.15f);
    EXPECT_DOUBLE_EQ(bubble->disappearOffset.endValue, 20);
    EXPECT_DOUBLE_EQ(bubble->appearOffset.startValue, -50);
}

TEST_F(SpeechBubbleTest, LayoutWrapsTheTextIntoTheWidthLessTheInsets)
{
    // The wrapped height of n lines is 2 + 7 + 25 (n - 1); the inner height is 40 less.
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    struct Case {
        const char* name;
        int width;
        int insetX;           // 0: the default
        int minInnerHeight;
        std::vector<std::string> lines;
        int innerWidth;
        int innerHeight;
    };
    const Case cases[] = {
        // 200 + 2 x 5 pixels hold 35 characters.
        {"default", 200, 0, 0, {"one two three four five six seven", "eight nine ten eleven twelve"}, 200, 0},
        {"narrow", 100, 0, 0, {"one two three four", "five six seven", "eight nine ten", "eleven twelve"}, 100,
         44},
        // An inset of 10 leaves 180 pixels, 30 characters.
        {"inset", 200, 10, 0, {"one two three four five six", "seven eight nine ten eleven", "twelve"}, 200, 19},
        {"minimum height", 200, 0, 60, {"one two three four five six seven", "eight nine ten eleven twelve"}, 200,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeechBubble b;
        b.minInnerHeight = c.minInnerHeight;
        b.width = c.width;
        if (c.insetX != 0)
            b.SetTextInset(c.insetX);
        EXPECT_EQ(b.textInsetY, c.insetX != 0 ? -20 : -5);
        b.SetText(words, Color(0, 0, 0), &font);
        font.draws.clear(); // measuring draws too
        EXPECT_EQ(b.innerWidth, c.innerWidth);
        EXPECT_EQ(b.innerHeight, c.innerHeight);
        EXPECT_EQ(b.GetRect(), Rect(0, 0, 48 + c.innerWidth, 48 + c.innerHeight));

        // Drawn from the inset corner inside the top-left piece, a line every 25 pixels.
        ASSERT_NE(b.GetImage(), nullptr);
        EXPECT_EQ(font.Texts(), c.lines);
        const int insetX = c.insetX != 0 ? c.insetX : -5;
        const int insetY = c.insetX != 0 ? -20 : -5;
        for (std::size_t i = 0; i < font.draws.size(); ++i) {
            EXPECT_EQ(font.draws[i].x, 24 + insetX);
            EXPECT_EQ(font.draws[i].y, 24 + insetY + 7 + 25 * static_cast<int>(i));
        }
    }

    // Never narrower than the centre piece.
    SpeechBubble narrow;
    narrow.width = 10;
    narrow.SetText("ab", Color(0, 0, 0), &font);
    EXPECT_EQ(narrow.innerWidth, 24);
    EXPECT_EQ(narrow.innerHeight, 0);
}

TEST_F(SpeechBubbleTest, TheTextTakesItsColourAndMayRunIntoTheFrame)
{
    // Three lines: inner height 19, frame 67 tall; the last line's glyphs end
    // at 19 + 59 = 78 and are clipped by the image.
    bubble->SetText("aaa bbb ccc", Color(10, 200, 30), &font);
    bubble->SetWidth(20);
    EXPECT_EQ(bubble->innerHeight, 19);
    font.draws.clear();
    MemoryImage* image = bubble->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetHeight(), 67);
    ASSERT_EQ(font.draws.size(), 3u);
    EXPECT_EQ(font.draws[0].color, Color(10, 200, 30));
    // The first glyph's bar covers (19, 19) and the frame around it.
    EXPECT_TRUE(Close(Pixel(*image, 20, 20), 0xFF0AC81Eu));
    EXPECT_TRUE(Close(Pixel(*image, 5, 5), FrameColor));
}

// The anchor of each pointer kind for an inner size of 200 x 100, the size of
// the cached image, and a pixel of the pointer in it; then, drawn on the
// screen, the pointer touches the target beside its tip.
TEST_F(SpeechBubbleTest, EachPointerKindHasItsAnchorAndItsPointerMeetsTheTarget)
{
    struct Case {
        BubblePointer kind;
        float anchorX;
        float anchorY;
        int imageWidth;
        int imageHeight;
        int pointerX; // a pixel of the pointer in the cached image
        int pointerY;
        std::uint32_t pointerColor;
        int screenDx; // a pixel of the pointer on the screen, from the target
        int screenDy;
    };
    const Case cases[] = {
        {BubblePointer::None, 0, 0, 248, 148, 0, 0, FrameColor, 1, 1},
        {BubblePointer::LeftHigh, -23, 48, 278, 148, 8, 46, LeftPointerColor, 1, -1},
        {BubblePointer::LeftLow, -23, 108, 278, 148, 8, 106, LeftPointerColor, 1, -1},
        {BubblePointer::RightHigh, 276, 48, 278, 148, 274, 46, RightPointerColor, -2, -1},
        {BubblePointer::RightLow, 276, 108, 278, 148, 274, 106, RightPointerColor, -2, -1},
        {BubblePointer::TopLeft, 40, -23, 248, 178, 41, 8, TopPointerColor, 1, 1},
        {BubblePointer::TopRight, 200, -23, 248, 178, 201, 8, TopPointerColor, 1, 1},
        {BubblePointer::BottomLeft, 40, 175, 248, 178, 41, 173, BottomPointerColor, 1, -1},
        {BubblePointer::BottomRight, 200, 175, 248, 178, 201, 173, BottomPointerColor, 1, -1},
    };
    OneLineBubble();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        bubble->SetPointer(c.kind, 0);
        EXPECT_EQ(bubble->anchorX, c.anchorX);
        EXPECT_EQ(bubble->anchorY, c.anchorY);
        bubble->SetPointer(c.kind, 7);
        EXPECT_EQ(bubble->anchorX, c.anchorX + 7) << "the offset is added";

        bubble->PointAt(c.kind, 0, 400, 300);
        EXPECT_EQ(bubble->x, static_cast<int>(400 - c.anchorX));
        EXPECT_EQ(bubble->y, static_cast<int>(300 - c.anchorY));
        MemoryImage* image = bubble->GetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), c.imageWidth);
        EXPECT_EQ(image->GetHeight(), c.imageHeight);
        EXPECT_TRUE(Close(Pixel(*image, c.pointerX, c.pointerY), c.pointerColor));
        EXPECT_EQ(bubble->y, static_cast<int>(300 - c.anchorY)) << "within its limits the pointer moves nothing";

        // Shown at full size: the pointer reaches the target.
        bubble->state = BubbleState::Hidden;
        ASSERT_TRUE(bubble->Show(0));
        UpdateUntil(BubbleState::Shown);
        auto screen = Solid(800, 600, 0xFFFFFFFFu);
        Graphics g(screen.get());
        bubble->Draw(g);
        if (c.kind != BubblePointer::None) {
            EXPECT_TRUE(Close(Pixel(*screen, 400 + c.screenDx, 300 + c.screenDy), c.pointerColor));
        }
        EXPECT_TRUE(Close(Pixel(*screen, 400 - c.screenDx, 300 - c.screenDy), 0xFFFFFFFFu));
    }

    // PointAt with kind 9 and no offset keeps the pointer; with an offset it takes kind 9, which has none.
    bubble->PointAt(BubblePointer::Keep, 0, 100, 100);
    EXPECT_EQ(bubble->pointerKind, BubblePointer::BottomRight);
    bubble->PointAt(BubblePointer::Keep, 3, 100, 100);
    EXPECT_EQ(bubble->pointerKind, BubblePointer::Keep);
    EXPECT_EQ(bubble->anchorX, 3);
    EXPECT_EQ(bubble->anchorY, 0);
}

TEST_F(SpeechBubbleTest, ASidePointerAtItsLimitMovesTheBubbleInstead)
{
    struct Case {
        const char* name;
        BubblePointer kind;
        int minInnerHeight;
        int pointerOffsetY;
        int pointerY; // where the pointer is drawn in the image
        int shift;    // how far the bubble moves down
    };
    const Case cases[] = {
        // Asked 200 below its place: held at the bottom of the side edge (24 + 100).
        {"far below", BubblePointer::LeftLow, 100, 200, 124, 160},
        // Asked 100 above: held at 5 above the side edge.
        {"far above", BubblePointer::RightHigh, 100, -100, 19, -95},
        // A side edge too short for a high pointer: the upper limit wins.
        {"short edge", BubblePointer::LeftHigh, 0, 0, 19, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeechBubble b;
        b.minInnerHeight = c.minInnerHeight;
        b.SetText("Hello", Color(0, 0, 0), &font);
        b.SetPointer(c.kind, 0);
        b.pointerOffsetY = c.pointerOffsetY;
        b.Layout();
        b.PointAt(BubblePointer::Keep, 0, 400, 500);
        const int yBefore = b.y;
        const float anchorBefore = b.anchorY;
        b.Update();
        EXPECT_EQ(b.y, yBefore + c.shift);
        EXPECT_EQ(b.anchorY, anchorBefore - static_cast<float>(c.shift));
        EXPECT_EQ(static_cast<float>(b.y) + b.anchorY, 500) << "the tip still meets the target";
        const bool left = c.kind == BubblePointer::LeftLow || c.kind == BubblePointer::LeftHigh;
        const int pointerX = left ? 8 : b.GetImage()->GetWidth() - 4;
        const std::uint32_t color = left ? LeftPointerColor : RightPointerColor;
        EXPECT_TRUE(Close(Pixel(*b.GetImage(), pointerX, c.pointerY), color));
        EXPECT_TRUE(Close(Pixel(*b.GetImage(), pointerX, c.pointerY + 23), color));
        EXPECT_FALSE(Close(Pixel(*b.GetImage(), pointerX, c.pointerY - 1), color));
    }
}

TEST_F(SpeechBubbleTest, TheImageIsRenderedOnceUntilTheLayoutChanges)
{
    OneLineBubble();
    bubble->Update();
    MemoryImage* image = bubble->GetImage();
    ASSERT_NE(image, nullptr);
    image->GetBits()[0] = 0xFF123456u; // a mark that a new rendering would lose
    ASSERT_TRUE(bubble->Show(0));
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    for (int i = 0; i < 40; ++i) {
        bubble->Update();
        bubble->Draw(g);
    }
    EXPECT_EQ(bubble->GetImage(), image);
    EXPECT_EQ(bubble->GetImage()->GetBits()[0], 0xFF123456u);
    EXPECT_EQ(screen.BlitsOf(image).size(), 40u) << "every draw shows the cached image";

    // A new text lays out again, and the next update renders a new image.
    bubble->SetText("Hello again", Color(0, 0, 0), &font);
    EXPECT_TRUE(bubble->dirty);
    bubble->Update();
    EXPECT_FALSE(bubble->dirty);
    EXPECT_NE(bubble->GetImage()->GetBits()[0], 0xFF123456u);

    // With keep-image the first image stays.
    bubble->keepImage = true;
    bubble->GetImage()->GetBits()[0] = 0xFF654321u;
    bubble->SetText("Something else", Color(0, 0, 0), &font);
    bubble->Update();
    EXPECT_EQ(bubble->GetImage()->GetBits()[0], 0xFF654321u);
}

TEST_F(SpeechBubbleTest, ShowAndHideAreRefusedOutOfTurnAndTheSoundPlaysOnAppearing)
{
    OneLineBubble();
    bubble->sound = 42;
    EXPECT_FALSE(bubble->Hide()) << "not shown";
    EXPECT_TRUE(bubble->Show(0));
    EXPECT_EQ(bubble->state, BubbleState::Appearing) << "a delay of 0 starts at once";
    EXPECT_EQ(app.played, std::vector<int>{42});
    EXPECT_FALSE(bubble->Show(0)) << "not hidden";
    EXPECT_FALSE(bubble->Hide()) << "still appearing";

    int updates = 0;
    while (bubble->state == BubbleState::Appearing && updates < 100) {
        bubble->Update();
        ++updates;
    }
    EXPECT_EQ(bubble->state, BubbleState::Shown);
    EXPECT_GE(updates, 15) << "the appear scale runs 0.15 in steps of 0.01";
    EXPECT_LE(updates, 16);
    EXPECT_FALSE(bubble->Show(0));
    EXPECT_TRUE(bubble->Hide());
    EXPECT_EQ(bubble->state, BubbleState::Disappearing);
    EXPECT_FALSE(bubble->Hide());
    EXPECT_FALSE(bubble->Show(0));
    UpdateUntil(BubbleState::Hidden, 20);
    EXPECT_EQ(bubble->state, BubbleState::Hidden);

    EXPECT_TRUE(bubble->Show(0));
    EXPECT_EQ(app.played, (std::vector<int>{42, 42}));
    EXPECT_DOUBLE_EQ(GetCurveTime(bubble->appearScale), 0) << "appearing starts its curves again";
}

TEST_F(SpeechBubbleTest, ADelayKeepsTheBubbleHiddenForItsUpdates)
{
    OneLineBubble();
    bubble->sound = 7;
    EXPECT_TRUE(bubble->Show(30));
    for (int i = 1; i < 30; ++i) {
        bubble->Update();
        ASSERT_EQ(bubble->state, BubbleState::Hidden) << "update " << i;
    }
    EXPECT_TRUE(app.played.empty());
    bubble->Update();
    EXPECT_EQ(bubble->state, BubbleState::Appearing) << "the thirtieth update starts it";
    EXPECT_EQ(app.played, std::vector<int>{7});

    // Shown at once while a delay still runs: the delay is dropped, so
    // appearing does not start again once the bubble is shown.
    SpeechBubble b;
    b.sound = 8;
    EXPECT_TRUE(b.Show(40));
    EXPECT_TRUE(b.Show(0));
    for (int i = 0; i < 60; ++i)
        b.Update();
    EXPECT_EQ(b.state, BubbleState::Shown);
    EXPECT_EQ(app.played, (std::vector<int>{7, 8}));
}

TEST_F(SpeechBubbleTest, TheDisplayTimeHidesTheBubbleAndMinusOneKeepsIt)
{
    struct Case {
        int displayTime;
        int shownUpdates; // updates in state 2 before it starts to disappear; -1 never
    };
    const Case cases[] = {{-1, -1}, {0, -1}, {1, 1}, {50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayTime);
        SpeechBubble b;
        b.displayTime = c.displayTime;
        b.Show(0);
        for (int i = 0; i < 100 && b.state != BubbleState::Shown; ++i)
            b.Update();
        ASSERT_EQ(b.state, BubbleState::Shown);
        int shown = 0;
        while (b.state == BubbleState::Shown && shown < 1000) {
            b.Update();
            ++shown;
        }
        if (c.shownUpdates < 0) {
            EXPECT_EQ(b.state, BubbleState::Shown);
            EXPECT_TRUE(b.Hide()) << "kept until hidden";
        } else {
            EXPECT_EQ(shown, c.shownUpdates);
            EXPECT_EQ(b.state, BubbleState::Disappearing);
        }
    }
}

TEST_F(SpeechBubbleTest, DrawingScalesAboutTheCentreFadesAndSlides)
{
    OneLineBubble();
    bubble->SetPointer(BubblePointer::LeftHigh, 0);
    bubble->x = 300;
    bubble->y = 200;
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    bubble->Update();
    bubble->Draw(g);
    EXPECT_TRUE(screen.calls.empty()) << "nothing while hidden";

    MemoryImage* image = bubble->GetImage();
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    bubble->Show(0);
    UpdateUntil(BubbleState::Shown);
    bubble->Draw(g);
    ASSERT_EQ(screen.BlitsOf(image).size(), 1u);
    const Kova::Test::DrawCall full = screen.BlitsOf(image)[0];
    // At the end of appearing: full size, opaque, no offset; the left margin is the pointer's.
    EXPECT_EQ(full.destRect, Rect(300 - 30, 200, w, h));
    EXPECT_EQ(full.color, Color(255, 255, 255, 255));
    EXPECT_DOUBLE_EQ(bubble->GetAlpha(), 1.0);

    bubble->Hide();
    for (int i = 0; i < 5; ++i)
        bubble->Update();
    screen.calls.clear();
    bubble->Draw(g);
    ASSERT_EQ(screen.BlitsOf(image).size(), 1u);
    const Kova::Test::DrawCall half = screen.BlitsOf(image)[0];
    const double scale = GetCurveValue(bubble->disappearScale);
    const double offset = GetCurveValue(bubble->disappearOffset);
    EXPECT_LT(scale, 1.0);
    EXPECT_GT(offset, 0.0) << "it sinks as it leaves";
    EXPECT_EQ(half.destRect.width, static_cast<int>(scale * w));
    EXPECT_EQ(half.destRect.height, static_cast<int>(scale * h));
    // Centred where the full image was, moved down by the offset.
    EXPECT_NEAR(half.destRect.x + half.destRect.width / 2.0, 270 + w / 2.0, 1.0);
    EXPECT_NEAR(half.destRect.y + half.destRect.height / 2.0, 200 + offset + h / 2.0, 1.0);
    EXPECT_EQ(half.color.alpha, static_cast<int>(bubble->GetAlpha() * 255));
    EXPECT_LT(half.color.alpha, 255);
}

TEST_F(SpeechBubbleTest, WithoutFrameImagesTheBubbleIsItsTextArea)
{
    SpeechBubble b;
    b.frameImages.fill(nullptr);
    b.minInnerHeight = 30;
    b.SetText("abc", Color(255, 0, 0), &font);
    b.SetPointer(BubblePointer::TopLeft, 0);
    EXPECT_EQ(b.anchorX, 40);
    EXPECT_EQ(b.GetRect(), Rect(0, 0, 200, 30));
    b.Show(0);
    for (int i = 0; i < 20; ++i)
        b.Update();
    ASSERT_EQ(b.state, BubbleState::Shown);
    ASSERT_NE(b.GetImage(), nullptr);
    EXPECT_EQ(b.GetImage()->GetWidth(), 200);
    EXPECT_EQ(b.GetImage()->GetHeight(), 30);
    EXPECT_TRUE(Close(Pixel(*b.GetImage(), 1, 1), 0xFFFF0000u)) << "the text from the inset corner";
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    b.Draw(g);
    ASSERT_EQ(screen.Blits().size(), 1u);
    EXPECT_EQ(screen.Blits()[0].destRect, Rect(0, 0, 200, 30));

    // Without a text the sizes stay as they were.
    SpeechBubble empty;
    empty.SetWidth(300);
    EXPECT_EQ(empty.innerWidth, 24);
    EXPECT_EQ(empty.innerHeight, 0);
}

} // namespace
} // namespace Kova
