// The aim guide on a recording screen: the reveal after a shot is readied,
// the dots up to the first contact and the hit image there, the long guide's
// ghost balls and its ribbon (a textured strip on the accelerated path, dots
// in software), and the guide's colours.

#include "game/physics/Gun.h"

#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"
#include "game/board/Board.h"
#include "game/rules/BoardRules.h"
#include "game/presentation/DrawHelpers.h"
#include "game/looks/GunLook.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kova::Test {
namespace {

class GunDrawTest : public testing::TestWithParam<bool> {
public:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, [this](Board& owner) {
            auto made = std::make_unique<ScriptedRules>(owner);
            rules = made.get();
            return made;
        });
        gun = board->mMatch.GetWorld().GetGun().Get();
        RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
        screen.is3D = [] { return IsDrawing3D(); };
    }

    // A straight guide down the field, `count` points.
    void StraightGuide(int count, int firstHit)
    {
        gun->mGuidePoints.clear();
        for (int i = 0; i < count; ++i)
            gun->mGuidePoints.push_back({300.0f, 40.0f + 3.0f * static_cast<float>(i)});
        gun->mFirstHitStep = firstHit;
    }

    std::size_t Count(Image* image) const { return screen.BlitsOf(image).size(); }

    void Draw(bool show = true)
    {
        screen.calls.clear();
        Graphics g(&screen);
        GunLook::DrawGuide(g, *gun, show);
    }

    ScopedDrawing3D drawing3D{GetParam()};
    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    ScriptedRules* rules = nullptr;
    std::unique_ptr<Board> board;
    Gun* gun = nullptr;
    RecordingImage screen;

    std::unique_ptr<Image> dot = MakeTestImage(16, 16);
    std::unique_ptr<Image> arrow = MakeTestImage(20, 20);
    std::unique_ptr<Image> hit = MakeTestImage(20, 20);
    std::unique_ptr<Image> ghost = MakeTestImage(12, 12);
    std::unique_ptr<Image> ribbon = MakeTestImage(16, 16);
    std::unique_ptr<Image> point = MakeTestImage(3, 3);
    ScopedResource<Image> refs[6] = {{Res::IMAGE_GUIDERECT, dot.get()},    {Res::IMAGE_GUIDEARROW, arrow.get()},
                                     {Res::IMAGE_GUIDEHIT, hit.get()},     {Res::IMAGE_ALPHABALL, ghost.get()},
                                     {Res::IMAGE_GUIDERECT2, ribbon.get()}, {Res::IMAGE_GUIDEPOINT, point.get()}};
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GunDrawTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "3D" : "Software"; });

TEST_P(GunDrawTest, TheGuideIsRevealedFromTheLauncherAfterAShotIsReadied)
{
    // Without a contact the guide runs its full length of 40 steps: dots at
    // steps 6, 10, ... while the step before is short of the end.
    const struct {
        int reveal;
        std::size_t dots;
        std::size_t arrows;
    } cases[] = {{0, 9, 1},  {1, 0, 0},  {10, 0, 0},  {11, 1, 0},
                 {15, 5, 0}, {19, 9, 0}, {20, 9, 1}, {29, 9, 1}};
    StraightGuide(0, -1);
    for (const auto& c : cases) {
        rules->guideReveal = c.reveal;
        Draw();
        EXPECT_EQ(Count(dot.get()), c.dots) << c.reveal;
        EXPECT_EQ(Count(arrow.get()), c.arrows) << c.reveal;
    }
    rules->guideReveal = 0;
    Draw(false);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_P(GunDrawTest, DotsStopAtTheFirstContactWithTheHitImage)
{
    StraightGuide(60, 12);
    Draw();
    EXPECT_EQ(Count(dot.get()), 2u); // steps 6 and 10
    EXPECT_EQ(Count(arrow.get()), 0u);
    const std::vector<DrawCall> hits = screen.BlitsOf(hit.get());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].drawMode, DrawMode::Normal);
    EXPECT_EQ(hits[1].drawMode, DrawMode::Additive);
    EXPECT_FLOAT_EQ(hits[0].y, 40.0f + 3 * 12 - 10) << "centred on the first contact's point";
    EXPECT_TRUE(screen.BlitsOf(ghost.get()).empty());
    EXPECT_TRUE(screen.BlitsOf(ribbon.get()).empty());
    EXPECT_TRUE(screen.BlitsOf(point.get()).empty());
}

TEST_P(GunDrawTest, TheLongGuideAddsGhostBallsAndARibbonOnlyTheAcceleratedPathStretches)
{
    gun->SetSuperGuide(true);
    StraightGuide(60, 12);
    Draw();
    EXPECT_EQ(Count(ghost.get()), 2u);
    EXPECT_EQ(Count(hit.get()), 0u);
    // The ribbon runs from the first contact to the last simulated point.
    const std::size_t points = 60 - 12;
    if (GetParam()) {
        EXPECT_EQ(screen.BlitsOf(ribbon.get()).size(), 2 * points);
        EXPECT_TRUE(screen.BlitsOf(point.get()).empty());
    } else {
        const std::vector<DrawCall> dots = screen.BlitsOf(point.get());
        ASSERT_EQ(dots.size(), points);
        EXPECT_FLOAT_EQ(dots[0].x, 299);
        EXPECT_FLOAT_EQ(dots[0].y, 40 + 3 * 12 - 1);
        EXPECT_TRUE(screen.BlitsOf(ribbon.get()).empty());
    }

    // Not while the rules wait: the ribbon belongs to aiming and the shot.
    RulesTestSeam::FlowOf(*rules).mState = RulesIdle;
    Draw();
    EXPECT_TRUE(screen.BlitsOf(point.get()).empty());
    EXPECT_TRUE(screen.BlitsOf(ribbon.get()).empty());
}

TEST_P(GunDrawTest, TheRibbonFadesWithTheZoom)
{
    gun->SetSuperGuide(true);
    StraightGuide(30, 10);
    Image* strip = GetParam() ? ribbon.get() : point.get();
    const struct {
        float zoom;
        int alpha;
    } cases[] = {{0, 255}, {0.2f, 155}, {0.6f, 0}};
    for (const auto& c : cases) {
        board->mMatch.zoom.mZoom = c.zoom;
        Draw();
        const std::vector<DrawCall> parts = screen.BlitsOf(strip);
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts[0].Alpha(), c.alpha) << c.zoom;
        EXPECT_EQ(parts[0].drawMode, DrawMode::Additive);
    }
}

TEST_P(GunDrawTest, TheGuideTakesTheShotsColour)
{
    StraightGuide(0, -1);
    const struct {
        bool fireball;
        bool electrified;
        bool zenGuide;
        bool zenShot;
        Color color;
    } cases[] = {
        {false, false, false, false, {0x10, 0x90, 0x90, 255}},
        {true, true, true, false, {0x90, 0x30, 0x10, 255}},
        {false, true, true, false, {0x8C, 0x38, 0x9A, 255}},
        {false, false, true, false, {0xAA, 0xAA, 0x60, 255}},
        {false, false, false, true, {0xAA, 0xAA, 0x60, 255}},
    };
    RefPtr<Ball> ball(new Ball);
    gun->LoadBall(ball.Get());
    for (const auto& c : cases) {
        gun->mFireballLoaded = c.fireball;
        ball->mElectrified = c.electrified;
        gun->mZenGuide = c.zenGuide;
        rules->zenThisShot = c.zenShot;
        Draw();
        ASSERT_FALSE(screen.BlitsOf(dot.get()).empty());
        EXPECT_EQ(screen.BlitsOf(dot.get())[0].color, c.color);
        EXPECT_EQ(screen.BlitsOf(dot.get())[0].drawMode, DrawMode::Additive);
    }
}

} // namespace
} // namespace Kova::Test
