// The hole's drawing: the solid form (framed rectangle or ellipse, colours
// swapped while the flash is lit, the score), the fever buckets with their
// labels and glow, the hole's own image on both display paths, and the
// editor's view modes.

#include "game/physics/Hole.h"

#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/HoleLook.h"
#include "game/looks/ObjLooks.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kova {
namespace {

using Kova::Test::CallsOf;
using Kova::Test::DrawCall;
using Kova::Test::RecordingImage;
using Kova::Test::ScopedResource;

struct Screen {
    RecordingImage image;
    Graphics g{&image};
    Screen()
    {
        image.is3D = [] { return IsDrawing3D(); };
    }
};

RefPtr<Hole> MakeHole(float x, float y, int width, int height)
{
    RefPtr<Hole> hole(new Hole);
    hole->SetPos(x, y);
    hole->SetSize(width, height);
    return hole;
}

// Every image and the font the hole draws, each a distinct test object.
class HoleDrawTest : public ::testing::Test {
protected:
    void TearDown() override { gGameDrawQueries = {}; }

    Kova::Test::RecordingFont mFont;
    std::unique_ptr<Image> mCircle = Kova::Test::MakeTestImage(160, 160);
    std::unique_ptr<Image> mHoleImage = Kova::Test::MakeTestImage(60, 30);
    // Buckets and labels: one column, a plain and a lit row.
    std::unique_ptr<Image> mBlue = Kova::Test::MakeTestImage(110, 80, 1, 2);
    std::unique_ptr<Image> mGreen = Kova::Test::MakeTestImage(110, 80, 1, 2);
    std::unique_ptr<Image> mRed = Kova::Test::MakeTestImage(110, 80, 1, 2);
    std::unique_ptr<Image> mBonus5000 = Kova::Test::MakeTestImage(90, 60, 1, 2);
    std::unique_ptr<Image> mBonus10000 = Kova::Test::MakeTestImage(90, 60, 1, 2);
    std::unique_ptr<Image> mBonus25000 = Kova::Test::MakeTestImage(90, 60, 1, 2);
    std::unique_ptr<Image> mBonus50000 = Kova::Test::MakeTestImage(90, 60, 1, 2);
    std::unique_ptr<Image> mBonus100000 = Kova::Test::MakeTestImage(90, 60, 1, 2);
    std::unique_ptr<Image> mGlow = Kova::Test::MakeTestImage(100, 60);
    std::unique_ptr<Image> mGlowGreen = Kova::Test::MakeTestImage(100, 60);
    std::unique_ptr<Image> mGlowBlue = Kova::Test::MakeTestImage(100, 60);

    ScopedResource<Font> mFontRef{Res::FONT_PLAIN, &mFont};
    ScopedResource<Image> mRefs[12] = {
        {Res::IMAGE_CIRCLE, mCircle.get()},
        {Res::IMAGE_BBUCKET, mBlue.get()},
        {Res::IMAGE_GBUCKET, mGreen.get()},
        {Res::IMAGE_RBUCKET, mRed.get()},
        {Res::IMAGE_BONUS5000, mBonus5000.get()},
        {Res::IMAGE_BONUS10000, mBonus10000.get()},
        {Res::IMAGE_BONUS25000, mBonus25000.get()},
        {Res::IMAGE_BONUS50000, mBonus50000.get()},
        {Res::IMAGE_BONUS100000, mBonus100000.get()},
        {Res::IMAGE_BONUSGLOW, mGlow.get()},
        {Res::IMAGE_BONUSGLOW_GREEN, mGlowGreen.get()},
        {Res::IMAGE_BONUSGLOW_BLUE, mGlowBlue.get()},
    };
    Kova::Test::ScopedViewMode mViewMode{ViewModeImages};
};

TEST_F(HoleDrawTest, TheSolidRectangleIsFilledFramedThreeDeepAndEdgedInBlack)
{
    RefPtr<Hole> hole = MakeHole(200.9f, 100.2f, 41, 21);
    Screen screen;
    HoleLook::DrawSolid(screen.g, *hole, 0x00FF00, 0x0000FF);
    const std::vector<DrawCall>& calls = screen.image.calls;
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::FillRect);
    EXPECT_EQ(calls[0].destRect, Rect(180, 90, 41, 21)) << "the truncated centre less the integer halves";
    EXPECT_EQ(calls[0].color, Kova::Test::Opaque(0x0000FF));
    const Rect frames[] = {{180, 90, 41, 21}, {181, 91, 39, 19}, {182, 92, 37, 17}, {179, 89, 43, 23}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[1 + i].kind, DrawCall::Kind::DrawRect) << i;
        EXPECT_EQ(calls[1 + i].destRect, frames[i]) << i;
        EXPECT_EQ(calls[1 + i].color, i < 3 ? Kova::Test::Opaque(0x00FF00) : Color::Black) << i;
    }
    EXPECT_TRUE(mFont.texts.empty()) << "score 0 prints nothing";
}

TEST_F(HoleDrawTest, WhileLitTheColoursSwap)
{
    RefPtr<Hole> hole = MakeHole(200, 100, 40, 20);
    struct Case {
        int flash;
        bool lit;
    };
    for (const Case c : {Case{100, true}, Case{90, true}, Case{89, false}, Case{75, false}, Case{74, true},
                         Case{60, true}, Case{0, false}}) {
        hole->mFlashSteps = c.flash;
        Screen screen;
        HoleLook::DrawSolid(screen.g, *hole, 0x00FF00, 0x0000FF);
        ASSERT_FALSE(screen.image.calls.empty());
        EXPECT_EQ(screen.image.calls[0].color, Kova::Test::Opaque(c.lit ? 0x00FF00 : 0x0000FF)) << c.flash;
        EXPECT_EQ(screen.image.calls[1].color, Kova::Test::Opaque(c.lit ? 0x0000FF : 0x00FF00)) << c.flash;
    }
}

TEST_F(HoleDrawTest, TheScoreIsCentredInTheOutlineColourOverABlackShadow)
{
    RefPtr<Hole> hole = MakeHole(200, 100, 40, 20);
    hole->mScore = 7;
    Screen screen;
    HoleLook::DrawSolid(screen.g, *hole, 0x00FF00, 0x0000FF);
    ASSERT_EQ(mFont.texts.size(), 2u);
    // x = 200 - 6 / 2, y = 100 - 11 / 2 + 8.
    EXPECT_EQ(mFont.texts[0].text, "7");
    EXPECT_EQ(mFont.texts[0].x, 199);
    EXPECT_EQ(mFont.texts[0].y, 105);
    EXPECT_EQ(mFont.texts[0].color, Color::Black);
    EXPECT_EQ(mFont.texts[1].text, "7");
    EXPECT_EQ(mFont.texts[1].x, 197);
    EXPECT_EQ(mFont.texts[1].y, 103);
    EXPECT_EQ(mFont.texts[1].color, Kova::Test::Opaque(0x00FF00));
}

TEST_F(HoleDrawTest, ACircularHoleIsThreeStretchedCircles)
{
    RefPtr<Hole> hole = MakeHole(200.5f, 100, 40, 20);
    hole->mCircular = true;
    Screen screen;
    HoleLook::DrawSolid(screen.g, *hole, 0x00FF00, 0x0000FF);
    const auto blits = screen.image.BlitsOf(mCircle.get());
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(blits[0].destRect, Rect(179, 89, 42, 22));
    EXPECT_EQ(blits[0].color, Color::Black);
    EXPECT_EQ(blits[1].destRect, Rect(180, 90, 40, 20));
    EXPECT_EQ(blits[1].color, Kova::Test::Opaque(0x00FF00));
    EXPECT_EQ(blits[2].destRect, Rect(183, 93, 34, 14));
    EXPECT_EQ(blits[2].color, Kova::Test::Opaque(0x0000FF));
    EXPECT_TRUE(CallsOf(screen.image, DrawCall::Kind::FillRect).empty());
}

TEST_F(HoleDrawTest, FeverBucketsFollowTheBucketTable)
{
    static bool duel = false;
    gGameDrawQueries.isDuel = [] { return duel; };
    struct Case {
        int subId;
        int score;
        bool inDuel;
        Image* bucket;
        Image* label;
        int bucketY; // 300 - raise - 25 + a
        int labelY;  // 300 - raise - 35 + a + b
    };
    const Case cases[] = {
        {1, 5000, false, mBlue.get(), mBonus5000.get(), 255, 245},
        {3, 10000, false, mBlue.get(), mBonus10000.get(), 250, 240},
        {2, 25000, false, mGreen.get(), mBonus25000.get(), 248, 233},
        {4, 50000, false, mGreen.get(), mBonus50000.get(), 248, 233},
        {4, 50000, true, mRed.get(), mBonus50000.get(), 248, 231},
        {5, 100000, false, mRed.get(), mBonus100000.get(), 245, 230},
        {3, 777, false, mRed.get(), mBonus10000.get(), 240, 225},
        {9, 5000, false, mBlue.get(), mBonus5000.get(), 275, 265},
    };
    for (const Case& c : cases) {
        duel = c.inDuel;
        RefPtr<Hole> hole = MakeHole(400.5f, 300, 60, 20);
        hole->mId = "fever";
        hole->mSubId = c.subId;
        hole->mScore = c.score;
        hole->mImage = mHoleImage.get();
        Screen screen;
        DrawObject(screen.g, *hole);
        const auto blits = screen.image.Blits();
        ASSERT_EQ(blits.size(), 3u) << c.score;
        EXPECT_EQ(blits[0].source, c.bucket) << c.score;
        EXPECT_EQ(blits[0].x, 400 - 55) << c.score;
        EXPECT_EQ(blits[0].y, c.bucketY) << c.score;
        EXPECT_EQ(blits[0].sourceRect, Rect(0, 0, 110, 40)) << "the plain row";
        EXPECT_EQ(blits[1].source, c.label) << c.score;
        EXPECT_EQ(blits[1].x, 400 - 45) << c.score;
        EXPECT_EQ(blits[1].y, c.labelY) << c.score;
        EXPECT_EQ(blits[2].source, mHoleImage.get()) << "the hole's image over its bucket";
        hole->mImage = nullptr;
    }
}

TEST_F(HoleDrawTest, ALitBucketShowsItsLitRowsAndGlows)
{
    struct Case {
        int subId;
        Image* glow;
    };
    for (const Case& c : {Case{1, mGlowBlue.get()}, Case{5, mGlowBlue.get()}, Case{2, mGlowGreen.get()},
                          Case{4, mGlowGreen.get()}, Case{3, mGlow.get()}}) {
        RefPtr<Hole> hole = MakeHole(400, 300, 60, 20);
        hole->mId = "fever";
        hole->mSubId = c.subId;
        hole->mScore = 10000;
        hole->mImage = mHoleImage.get();
        hole->mFlashSteps = 95;
        Screen screen;
        DrawObject(screen.g, *hole);
        const auto blits = screen.image.Blits();
        ASSERT_EQ(blits.size(), 4u) << c.subId;
        EXPECT_EQ(blits[0].sourceRect, Rect(0, 40, 110, 40)) << "the lit row";
        EXPECT_EQ(blits[1].sourceRect, Rect(0, 30, 90, 30)) << "the lit row";
        const DrawCall& glow = blits[3];
        EXPECT_EQ(glow.source, c.glow) << c.subId;
        EXPECT_EQ(glow.x, 350);
        EXPECT_EQ(glow.y, 245);
        EXPECT_EQ(glow.drawMode, DrawMode::Additive);
        EXPECT_EQ(glow.color, Color::White);
        EXPECT_EQ(screen.g.GetDrawMode(), DrawMode::Normal);
        EXPECT_FALSE(screen.g.GetColorizeImages());

        // Dark between flashes: plain rows, and the glow stays while the flash runs.
        hole->mFlashSteps = 80;
        screen.image.calls.clear();
        DrawObject(screen.g, *hole);
        ASSERT_EQ(screen.image.Blits().size(), 4u);
        EXPECT_EQ(screen.image.Blits()[0].sourceRect, Rect(0, 0, 110, 40));
        hole->mImage = nullptr;
    }
}

TEST_F(HoleDrawTest, OnlyANumberedFeverHoleHasABucket)
{
    struct Case {
        const char* id;
        int subId;
    };
    for (const Case c : {Case{"fever", 0}, Case{"freeball", 3}, Case{"", 1}}) {
        RefPtr<Hole> hole = MakeHole(400, 300, 60, 20);
        hole->mId = c.id;
        hole->mSubId = c.subId;
        hole->mScore = 5000;
        hole->mFlashSteps = 100;
        hole->mImage = mHoleImage.get();
        Screen screen;
        DrawObject(screen.g, *hole);
        const auto blits = screen.image.Blits();
        ASSERT_EQ(blits.size(), 1u) << c.id << " " << c.subId << ": no bucket and no glow";
        EXPECT_EQ(blits[0].source, mHoleImage.get());
        hole->mImage = nullptr;
    }
}

class HoleImageDrawTest : public HoleDrawTest, public ::testing::WithParamInterface<bool> {
protected:
    ScopedDrawing3D mDrawing3D{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(BothPaths, HoleImageDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "In3D" : "Software"; });

TEST_P(HoleImageDrawTest, TheImageSitsTwoBelowTheCentreAtFloatPositionsIn3D)
{
    RefPtr<Hole> hole = MakeHole(400.5f, 300.25f, 60, 20);
    hole->mImage = mHoleImage.get();
    Screen screen;
    DrawObject(screen.g, *hole);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    const DrawCall& blit = screen.image.calls[0];
    EXPECT_EQ(blit.kind, GetParam() ? DrawCall::Kind::BlitAtF : DrawCall::Kind::BlitAt);
    EXPECT_EQ(blit.x, GetParam() ? 370.5f : 370.0f);
    EXPECT_EQ(blit.y, GetParam() ? 287.25f : 287.0f);
    hole->mImage = nullptr;
}

TEST_P(HoleImageDrawTest, EditorViewModesAndMissingImagesDrawTheSolidForm)
{
    RefPtr<Hole> hole = MakeHole(400, 300, 60, 20);
    hole->mOutlineColor = 0x00FF00;
    hole->mSolidColor = 0x0000FF;
    hole->mScore = 3;
    {
        Screen screen;
        DrawObject(screen.g, *hole);
        EXPECT_TRUE(screen.image.Blits().empty()) << "no image";
        ASSERT_FALSE(screen.image.calls.empty());
        EXPECT_EQ(screen.image.calls[0].color, Kova::Test::Opaque(0x0000FF));
    }
    hole->mImage = mHoleImage.get();
    {
        Kova::Test::ScopedViewMode outlines(ViewModeOutlines);
        Screen screen;
        DrawObject(screen.g, *hole);
        EXPECT_TRUE(screen.image.Blits().empty()) << "outline view";
    }
    {
        Kova::Test::ScopedViewMode both(ViewModeImagesAndOutlines);
        mFont.texts.clear();
        Screen screen;
        DrawObject(screen.g, *hole);
        ASSERT_EQ(screen.image.calls.size(), 6u);
        EXPECT_TRUE(screen.image.calls[0].IsBlit());
        EXPECT_EQ(screen.image.calls[1].color, Color::Black) << "fill 0 is opaque black";
        EXPECT_EQ(screen.image.calls[2].color, Color::White);
        ASSERT_EQ(mFont.texts.size(), 2u);
        EXPECT_EQ(mFont.texts[1].color, Color::White);
    }
    hole->mImage = nullptr;
}

} // namespace
} // namespace Kova
