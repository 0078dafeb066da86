// The polygon's drawing: the filled and outlined shape, the image whole,
// tiled, revealed in part, dimmed as a low flipper in the fever and flashed
// after a show; the editor's view modes, the shadow of a peg polygon, and the
// editor's outline and handles. Run on both display paths where they differ.

#include "game/physics/Poly.h"

#include "framework/graphics/Graphics.h"
#include "game/presentation/DrawHelpers.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/ObjLooks.h"
#include "game/looks/PolyLook.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kova {
namespace {

using Kova::Test::CallsOf;
using Kova::Test::DrawCall;
using Kova::Test::RecordingImage;

RefPtr<Poly> Triangle()
{
    RefPtr<Poly> poly = new Poly;
    poly->SetPos(200, 200);
    for (const Vector2& p : {Vector2{0, -40}, Vector2{-30, 20}, Vector2{30, 20}, Vector2{0, -40}})
        poly->AddPoint(p.x, p.y);
    poly->RebuildEdges();
    return poly;
}

// A recording screen whose calls note the forced display path.
struct Screen {
    RecordingImage image;
    Graphics g{&image};
    Screen()
    {
        image.is3D = [] { return IsDrawing3D(); };
    }
};

class PolyDrawTest : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override { gGameDrawQueries = {}; }

    ScopedDrawing3D mDrawing3D{GetParam()};
    Kova::Test::ScopedViewMode mViewMode{ViewModeImages};
    std::unique_ptr<Image> mImage = Kova::Test::MakeTestImage(40, 20);
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PolyDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "In3D" : "Software"; });

TEST_P(PolyDrawTest, TheShapeFillsTheAxisRectangleOrThePolygonThenStrokesTheEdges)
{
    Screen screen;
    RefPtr<Poly> rect = Poly::PolyFromRect(100, 50, 21, 11);
    PolyLook::DrawShape(screen.g, *rect, 0x112233, 0x445566);
    ASSERT_EQ(screen.image.calls.size(), 5u);
    EXPECT_EQ(screen.image.calls[0].kind, DrawCall::Kind::FillRect);
    EXPECT_EQ(screen.image.calls[0].destRect, Rect(100, 50, 20, 10));
    EXPECT_EQ(screen.image.calls[0].color, Kova::Test::Opaque(0x112233));
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(screen.image.calls[i].kind, DrawCall::Kind::DrawLine);
        EXPECT_EQ(screen.image.calls[i].color, Kova::Test::Opaque(0x445566));
    }

    screen.image.calls.clear();
    RefPtr<Poly> triangle = Triangle();
    PolyLook::DrawShape(screen.g, *triangle, 0x80FF0000, 0);
    const auto fills = CallsOf(screen.image, DrawCall::Kind::FillPolygon);
    ASSERT_EQ(fills.size(), 1u) << "a convex outline goes to the polygon fill";
    EXPECT_EQ(fills[0].points, (std::vector<Point>{{200, 160}, {170, 220}, {230, 220}}));
    EXPECT_EQ(fills[0].color, Color(255, 0, 0, 0x80)) << "a packed alpha is kept";
    EXPECT_TRUE(CallsOf(screen.image, DrawCall::Kind::DrawLine).empty()) << "line colour 0 draws no edges";

    screen.image.calls.clear();
    PolyLook::DrawShape(screen.g, *triangle, 0, 0);
    EXPECT_TRUE(screen.image.calls.empty());
}

TEST_P(PolyDrawTest, WithoutAnImageOrInOutlineModeTheShapeIsDrawn)
{
    RefPtr<Poly> rect = Poly::PolyFromRect(100, 50, 21, 11);
    rect->mSolidColor = 0x010203;
    {
        Screen screen;
        DrawObject(screen.g, *rect);
        EXPECT_TRUE(screen.image.Blits().empty());
        EXPECT_EQ(CallsOf(screen.image, DrawCall::Kind::FillRect).size(), 1u);
        EXPECT_EQ(CallsOf(screen.image, DrawCall::Kind::DrawLine).size(), 4u);
    }
    rect->mImage = mImage.get();
    {
        Kova::Test::ScopedViewMode outlines(ViewModeOutlines);
        Screen screen;
        DrawObject(screen.g, *rect);
        EXPECT_TRUE(screen.image.Blits().empty());
        EXPECT_EQ(CallsOf(screen.image, DrawCall::Kind::FillRect).size(), 1u);
    }
    {
        Kova::Test::ScopedViewMode both(ViewModeImagesAndOutlines);
        Screen screen;
        DrawObject(screen.g, *rect);
        ASSERT_EQ(screen.image.Blits().size(), 1u);
        EXPECT_TRUE(CallsOf(screen.image, DrawCall::Kind::FillRect).empty()) << "no fill over the image";
        const auto lines = CallsOf(screen.image, DrawCall::Kind::DrawLine);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].color, Color::White);
        EXPECT_TRUE(screen.image.calls[0].IsBlit()) << "the outline goes over the image";
    }
    rect->mImage = nullptr;
}

TEST_P(PolyDrawTest, TheImageIsCentredOnThePivotAtFloatPositionsOnlyWhenSubpixel)
{
    RefPtr<Poly> poly = Triangle();
    poly->SetPos(200.5f, 100.25f);
    poly->mImage = mImage.get();
    struct Case {
        bool background;
        bool drawFloat;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, true}}) {
        poly->mBackground = c.background;
        poly->mDrawFloat = c.drawFloat;
        Screen screen;
        DrawObject(screen.g, *poly);
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& blit = screen.image.calls[0];
        const bool subpixel = !c.background && (GetParam() || c.drawFloat);
        EXPECT_EQ(blit.kind, subpixel ? DrawCall::Kind::BlitAtF : DrawCall::Kind::BlitAt);
        EXPECT_EQ(blit.x, subpixel ? 180.5f : 180.0f);
        EXPECT_EQ(blit.y, subpixel ? 90.25f : 90.0f);
        EXPECT_EQ(blit.color, Color::White);
    }
    poly->mImage = nullptr;
}

TEST_P(PolyDrawTest, ATiledRectangleCoversItsAreaColumnByColumn)
{
    auto tile = Kova::Test::MakeTestImage(20, 20);
    RefPtr<Poly> rect = Poly::PolyFromRect(100, 50, 51, 31); // an area of 50 by 30
    rect->mImage = tile.get();
    rect->mImageTile = true;
    Screen screen;
    DrawObject(screen.g, *rect);
    const auto blits = screen.image.Blits();
    const std::vector<std::pair<Point, Rect>> expected = {
        {{100, 50}, {0, 0, 20, 20}}, {{100, 70}, {0, 0, 20, 10}}, {{120, 50}, {0, 0, 20, 20}},
        {{120, 70}, {0, 0, 20, 10}}, {{140, 50}, {0, 0, 10, 20}}, {{140, 70}, {0, 0, 10, 10}},
    };
    ASSERT_EQ(blits.size(), expected.size());
    for (std::size_t i = 0; i < blits.size(); ++i) {
        EXPECT_EQ(blits[i].kind, DrawCall::Kind::BlitAt) << i;
        EXPECT_EQ(blits[i].x, expected[i].first.x) << i;
        EXPECT_EQ(blits[i].y, expected[i].first.y) << i;
        EXPECT_EQ(blits[i].sourceRect, expected[i].second) << i;
    }

    // A rotated rectangle has no axis rectangle: its image is drawn whole.
    rect->SetRotation(0.5f);
    screen.image.calls.clear();
    DrawObject(screen.g, *rect);
    ASSERT_EQ(screen.image.Blits().size(), 1u);
    EXPECT_EQ(screen.image.calls[0].kind, DrawCall::Kind::BlitRotated);
    rect->mImage = nullptr;
}

TEST_P(PolyDrawTest, TheRevealDrawsThePartOfItsStep)
{
    RefPtr<Poly> poly = Triangle();
    poly->mImage = mImage.get();
    // Showing, 15 of 20 steps left: a quarter from the right, at the right.
    poly->mGrowType = PartialLeftAtRight;
    poly->mFadeCounter = 15;
    poly->mFlashCounter = 50;
    Screen screen;
    DrawObject(screen.g, *poly);
    ASSERT_EQ(screen.image.calls.size(), 1u) << "no flash while revealing";
    EXPECT_EQ(screen.image.calls[0].sourceRect, Rect(0, 0, 10, 20));
    EXPECT_EQ(screen.image.calls[0].x, 210);

    // Hiding with 5 steps left: a quarter is still there.
    poly->SetActive(false);
    poly->mFadeCounter = 5;
    screen.image.calls.clear();
    DrawObject(screen.g, *poly);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].sourceRect, Rect(0, 0, 10, 20));

    // No reveal style: the whole image while the counter runs.
    poly->mGrowType = 0;
    screen.image.calls.clear();
    DrawObject(screen.g, *poly);
    ASSERT_FALSE(screen.image.calls.empty());
    EXPECT_EQ(screen.image.calls[0].sourceRect, Rect(0, 0, 40, 20));
    poly->mImage = nullptr;
}

TEST_P(PolyDrawTest, TheFlashIsOnForTwentyStepsAndOffForTwenty)
{
    RefPtr<Poly> poly = Triangle();
    poly->mImage = mImage.get();
    struct Case {
        int counter;
        bool flash;
    };
    const Case cases[] = {{100, false}, {99, true}, {80, true}, {79, false}, {60, false},
                          {59, true},   {40, true}, {39, false}, {19, true}, {1, true}, {0, false}};
    for (const Case& c : cases) {
        poly->mFlashCounter = c.counter;
        Screen screen;
        DrawObject(screen.g, *poly);
        const auto blits = screen.image.Blits();
        ASSERT_EQ(blits.size(), c.flash ? 2u : 1u) << c.counter;
        EXPECT_EQ(blits[0].drawMode, DrawMode::Normal);
        if (c.flash) {
            EXPECT_EQ(blits[1].drawMode, DrawMode::Additive) << c.counter;
            EXPECT_EQ(blits[1].color, Color(0x80, 0x80, 0x80, 255)) << c.counter;
            EXPECT_EQ(blits[1].x, blits[0].x);
        }
        EXPECT_EQ(screen.g.GetDrawMode(), DrawMode::Normal);
        EXPECT_FALSE(screen.g.GetColorizeImages());
    }
    poly->mImage = nullptr;
}

TEST_P(PolyDrawTest, ALowFlipperIsDimmedDuringTheFever)
{
    static bool fever = false;
    RefPtr<Poly> poly = Triangle();
    poly->mImage = mImage.get(); // 20 high
    poly->mId = "flipper";
    struct Case {
        const char* what;
        bool hook;
        bool inFever;
        float centerY;
        const char* id;
        bool dimmed;
    };
    const Case cases[] = {
        {"low in the fever", true, true, 510, "flipper", true},
        {"one unit too high", true, true, 509.5f, "flipper", false},
        {"not in the fever", true, false, 520, "flipper", false},
        {"no board", false, true, 520, "flipper", false},
        {"not a flipper", true, true, 520, "wall", false},
    };
    for (const Case& c : cases) {
        fever = c.inFever;
        gGameDrawQueries.inFeverFinale = c.hook ? +[] { return fever; } : nullptr;
        poly->SetPos(200, c.centerY);
        poly->mId = c.id;
        Screen screen;
        DrawObject(screen.g, *poly);
        ASSERT_EQ(screen.image.Blits().size(), 1u) << c.what;
        EXPECT_EQ(screen.image.calls[0].color, c.dimmed ? Color(255, 255, 255, 100) : Color::White) << c.what;
        EXPECT_FALSE(screen.g.GetColorizeImages()) << c.what;
    }
    poly->mImage = nullptr;
}

TEST_P(PolyDrawTest, APegPolygonCastsABlackShadowDownLeftOnlyIn3D)
{
    RefPtr<Poly> poly = Triangle();
    poly->mImage = mImage.get();
    {
        Screen screen;
        DrawObjectShadow(screen.g, *poly);
        EXPECT_TRUE(screen.image.calls.empty()) << "no peg, no shadow";
    }
    poly->SetHasPegInfo(true);
    {
        Screen screen;
        DrawObjectShadow(screen.g, *poly);
        if (!GetParam()) {
            EXPECT_TRUE(screen.image.calls.empty()) << "software draws no polygon shadow";
        } else {
            ASSERT_EQ(screen.image.calls.size(), 1u);
            EXPECT_EQ(screen.image.calls[0].x, 200 - 3 - 20);
            EXPECT_EQ(screen.image.calls[0].y, 200 + 3 - 10);
            EXPECT_EQ(screen.image.calls[0].color, Color::Black);
            EXPECT_FALSE(screen.g.GetColorizeImages());
        }
    }
    for (const bool off : {true, false}) {
        poly->mDrawShadow = !off;
        Kova::Test::ScopedViewMode mode(off ? ViewModeImages : ViewModeOutlines);
        Screen screen;
        DrawObjectShadow(screen.g, *poly);
        EXPECT_TRUE(screen.image.calls.empty()) << (off ? "shadow off" : "outline view");
    }
    poly->mImage = nullptr;
}

TEST(PolyEditorDrawTest, TheOutlineIsTheRectangleGrownByThreeOrTheEdgesMovedOut)
{
    RecordingImage screen;
    Graphics g(&screen);
    RefPtr<Poly> rect = Poly::PolyFromRect(100, 50, 21, 11);
    DrawObjectOutline(g, *rect);
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].kind, DrawCall::Kind::DrawRect);
    EXPECT_EQ(screen.calls[0].destRect, Rect(97, 47, 26, 16));

    screen.calls.clear();
    RefPtr<Poly> square = new Poly;
    square->SetPos(100, 100);
    for (const Vector2& p : {Vector2{-10, -10}, Vector2{-10, 10}, Vector2{10, 10}, Vector2{10, -10}, Vector2{-10, -10}})
        square->AddPoint(p.x, p.y);
    square->RebuildEdges();
    DrawObjectOutline(g, *square);
    const auto lines = CallsOf(screen, DrawCall::Kind::DrawLine);
    ASSERT_EQ(lines.size(), 4u);
    // The first edge runs down the left side; its outward normal points left.
    EXPECT_EQ(Kova::Test::SegmentOf(lines[0]), Kova::Test::MakeSegment(87, 90, 87, 110));
}

TEST(PolyEditorDrawTest, HandlesMarkThePivotAndEachCornerWithAGuideToAFarPivot)
{
    RecordingImage screen;
    Graphics g(&screen);
    RefPtr<Poly> poly = Triangle();
    DrawObjectHandles(g, *poly);
    auto squares = CallsOf(screen, DrawCall::Kind::FillRect);
    ASSERT_EQ(squares.size(), 4u) << "the pivot and three corners, no guide";
    EXPECT_EQ(squares[0].destRect, Rect(199, 199, 3, 3));
    EXPECT_EQ(squares[1].destRect, Rect(199, 159, 3, 3));

    screen.calls.clear();
    poly->MovePivotTo(200, 300); // 100 below the middle of the outline
    DrawObjectHandles(g, *poly);
    squares = CallsOf(screen, DrawCall::Kind::FillRect);
    ASSERT_EQ(squares.size(), 6u + 4u);
    // The guide: five dots from near the pivot towards the outline's middle, then the middle.
    EXPECT_EQ(squares[0].destRect, Rect(200, 289, 1, 1));
    EXPECT_EQ(squares[4].destRect, Rect(200, 201, 1, 1));
    EXPECT_EQ(squares[5].destRect, Rect(200, 190, 1, 1));
    EXPECT_EQ(squares[6].destRect, Rect(199, 299, 3, 3));
}

} // namespace
} // namespace Kova
