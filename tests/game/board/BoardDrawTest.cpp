// The board's frame on a recording screen: the six layers and their order,
// shake, the level's fade-in, badges, debug text, zoom, the closing curtains,
// the pause screen and the title card; every table runs on both display paths.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/graphics/Graphics.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/content/ResourceIds.h"
#include "game/board/BoardDraw.h"
#include "game/looks/ObjDrawer.h"
#include "game/looks/ObjLooks.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/EffectMgr.h"
#include "game/physics/Gun.h"
#include "game/physics/PegInfo.h"
#include "game/content/CurveValue.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "tests/support/CatalogueFakes.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

const Rect FieldRect{Board::FieldX, Board::FieldY, Board::FieldWidth, Board::FieldHeight};

// An object that logs which of its draws ran, by its name.
class ProbeObj : public PhysObj {
public:
    ProbeObj(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    void Draw(Graphics&)
    {
        mLog.push_back(mName);
        if (mLogDrawState)
            mLog.push_back(mName + (mPegInfo ? " type " + std::to_string(mPegInfo->mPegType) : std::string()) +
                           (IsDrawing3D() ? " 3D" : " software"));
    }
    void DrawShadow(Graphics&) { mLog.push_back(mName + ":shadow"); }
    void DrawPegGlow(Graphics&) { mLog.push_back(mName + ":glow"); }
    float GetCenterY() const override { return mCentreY; }

    float mCentreY = 0;
    // Also logs the peg type and the display path at each draw.
    bool mLogDrawState = false;

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

// The board's drawer with the probes logging their own draws.
class ProbeDrawer final : public ObjDrawer {
public:
    void Draw(Graphics& g, PhysObj& object) override
    {
        if (auto* probe = dynamic_cast<ProbeObj*>(&object))
            probe->Draw(g);
        else
            LevelObjDrawer().Draw(g, object);
    }
    void DrawShadow(Graphics& g, PhysObj& object) override
    {
        if (auto* probe = dynamic_cast<ProbeObj*>(&object))
            probe->DrawShadow(g);
        else
            LevelObjDrawer().DrawShadow(g, object);
    }
    void DrawPegGlow(Graphics& g, PhysObj& object) override
    {
        if (auto* probe = dynamic_cast<ProbeObj*>(&object))
            probe->DrawPegGlow(g);
        else
            LevelObjDrawer().DrawPegGlow(g, object);
    }
};

// A flat curve at `value`, at time `time`.
void Flat(CurveValue& curve, double value, double time = 0)
{
    curve = CurveValue{};
    curve.type = CurveLinear;
    curve.startValue = curve.endValue = value;
    curve.time = time;
}

class BoardDrawTest : public BoardFixture, public testing::WithParamInterface<bool> {
public:
    void SetUp() override
    {
        BoardFixture::SetUp();
        BoardTestSeam::ObjDrawerOf(*board) = &probes;
        screen.is3D = [] { return IsDrawing3D(); };
        BoardTestSeam::SteppingOf(*board).mBoardUpdateCount = 100; // past the fade-in
    }

    ProbeObj* Add(const std::string& name)
    {
        auto* object = new ProbeObj(name, log);
        board->AddPhysObj(object);
        return object;
    }

    std::vector<DrawCall> Frame()
    {
        screen.calls.clear();
        Graphics g(&screen);
        board->Draw(g);
        return screen.calls;
    }

    std::vector<DrawCall> FillsOf(const Rect& rect) const
    {
        std::vector<DrawCall> fills;
        for (const DrawCall& call : screen.calls)
            if (call.kind == DrawCall::Kind::FillRect && call.destRect == rect)
                fills.push_back(call);
        return fills;
    }

    ScopedDrawing3D drawing3D{GetParam()};
    RecordingImage screen;
    std::vector<std::string> log;
    ProbeDrawer probes;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BoardDrawTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "3D" : "Software"; });

TEST_P(BoardDrawTest, ObjectsGoToTheirLayersInTheFrameOrder)
{
    Add("back")->mBackground = true;
    Add("plain");
    Add("fore")->mForeground = true;
    ProbeObj* fore2 = Add("fore2");
    fore2->mForeground = fore2->mForeground2 = true;
    Add("only2")->mForeground2 = true; // without mForeground: the main layer
    ProbeObj* hidden = Add("hidden");
    hidden->mVisible = false;
    ProbeObj* green = Add("green");
    green->SetHasPegInfo(true);
    green->mPegInfo->mPegType = PegTypeGreen;
    green->mVisible = false;
    ProbeObj* lit = Add("lit");
    lit->SetHasPegInfo(true);
    lit->mPegInfo->mHitSteps = 3;
    ProbeObj* blue = Add("blue");
    blue->SetHasPegInfo(true);

    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "plain:shadow", "fore:shadow", "fore2:shadow", "only2:shadow",
                                             "lit:shadow", "blue:shadow", "plain", "only2", "lit", "blue", "fore",
                                             "green:glow", "lit:glow", "fore2"}));
}

TEST_P(BoardDrawTest, DrawSortedObjectsFollowTheirCentreAndTiesKeepListOrder)
{
    const struct {
        const char* name;
        float centre;
        bool sorted;
    } objects[] = {{"low", 300, true}, {"first", 100, true}, {"plain", 0, false}, {"second", 100, true},
                   {"top", 50, true}};
    for (const auto& object : objects) {
        ProbeObj* probe = Add(object.name);
        probe->mCentreY = object.centre;
        probe->mDrawSort = object.sorted;
    }
    board->SortDrawList();
    Graphics g(&screen);
    for (PhysObj* object : board->mDrawLayers[2])
        probes.Draw(g, *object);
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "top", "first", "second", "low"}));
}

TEST_P(BoardDrawTest, ShakeMovesTheFrameByAtMostTwoPixels)
{
    BoardTestSeam::ViewOf(*board).mShakeTicks = 5;
    bool moved = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        EXPECT_GE(board->GetView().mShakeOffsetX, -2);
        EXPECT_LE(board->GetView().mShakeOffsetX, 2);
        EXPECT_GE(board->GetView().mShakeOffsetY, -2);
        EXPECT_LE(board->GetView().mShakeOffsetY, 2);
        // The black field moves with the shake (cut at the screen's edges).
        const std::vector<DrawCall> fills = CallsOf(screen, DrawCall::Kind::FillRect);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].destRect.x, Board::FieldX + board->GetView().mShakeOffsetX);
        EXPECT_EQ(fills[0].destRect.y, Board::FieldY + board->GetView().mShakeOffsetY);
        moved = moved || board->GetView().mShakeOffsetX != 0 || board->GetView().mShakeOffsetY != 0;
    }
    EXPECT_TRUE(moved);

    BoardTestSeam::ViewOf(*board).mShakeTicks = 0;
    Frame();
    EXPECT_EQ(board->GetView().mShakeOffsetX, 0);
    EXPECT_EQ(board->GetView().mShakeOffsetY, 0);
}

TEST_P(BoardDrawTest, TheLevelFadesInOverItsFirstSeventyUpdates)
{
    board->mMatch.level.mLargeBackground = true; // no black background fill
    const struct {
        int updates;
        bool replay;
        int alpha; // -1: no fade
    } cases[] = {{0, false, 255}, {10, false, 255}, {40, false, 128}, {69, false, 5},
                 {70, false, -1}, {500, false, -1}, {40, true, -1}};
    for (const auto& c : cases) {
        BoardTestSeam::SteppingOf(*board).mBoardUpdateCount = c.updates;
        rules->mSetup.mReplay = c.replay;
        Frame();
        const std::vector<DrawCall> fills = FillsOf(FieldRect);
        if (c.alpha < 0) {
            EXPECT_TRUE(fills.empty()) << c.updates;
        } else {
            ASSERT_EQ(fills.size(), 1u) << c.updates;
            EXPECT_EQ(fills[0].Alpha(), c.alpha) << c.updates;
            EXPECT_EQ(fills[0].color.red, 0);
        }
    }
}

TEST_P(BoardDrawTest, DebugStepTextShowsOnlyWithAStepBudget)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_OVERLOAD16OUTLINE, &font};
    Frame();
    EXPECT_TRUE(font.texts.empty());

    BoardTestSeam::SteppingOf(*board).mStepBudget = 0;
    BoardTestSeam::SteppingOf(*board).mStepsTaken = 12;
    Frame();
    ASSERT_EQ(font.texts.size(), 2u);
    EXPECT_EQ(font.texts[0].text, "DebugStep: 0");
    EXPECT_EQ(font.texts[0].x, 99);
    EXPECT_EQ(font.texts[0].y, 565);
    EXPECT_EQ(font.texts[1].text, "TotalStep: 12");
    EXPECT_EQ(font.texts[1].y, 580);
    EXPECT_EQ(font.texts[0].color, (Color{255, 255, 0, 255}));
}

TEST_P(BoardDrawTest, LevelBadgesShowOutsideChallenges)
{
    const std::unique_ptr<Image> ribbon = MakeTestImage(40, 50);
    const std::unique_ptr<Image> aced = MakeTestImage(40, 50);
    ScopedResource<Image> ribbonRef{Res::IMAGE_TINYBLUERIBBON, ribbon.get()};
    ScopedResource<Image> acedRef{Res::IMAGE_TINYACED, aced.get()};
    const struct {
        int mode;
        bool beaten;
        bool aced;
        std::size_t ribbons;
        std::size_t aces;
    } cases[] = {{GameModeQuickPlay, true, true, 1, 1},  {GameModeQuickPlay, false, true, 0, 1},
                 {GameModeAdventure, true, false, 1, 0}, {GameModeChallenge, true, true, 0, 0}};
    for (const auto& c : cases) {
        board->mMatch.level.mGameMode = c.mode;
        board->mMatch.level.mLevelBeatenBefore = c.beaten;
        board->mMatch.level.mLevelTargetReachedBefore = c.aced;
        Frame();
        const std::vector<DrawCall> ribbons = screen.BlitsOf(ribbon.get());
        const std::vector<DrawCall> aces = screen.BlitsOf(aced.get());
        ASSERT_EQ(ribbons.size(), c.ribbons) << c.mode;
        ASSERT_EQ(aces.size(), c.aces) << c.mode;
        if (!ribbons.empty()) {
            EXPECT_EQ(std::pair(ribbons[0].x, ribbons[0].y), std::pair(740.0f, 4.0f));
        }
        if (!aces.empty()) {
            EXPECT_EQ(std::pair(aces[0].x, aces[0].y), std::pair(22.0f, 4.0f));
        }
    }
}

TEST_P(BoardDrawTest, ZoomAppliesOnlyWhenZoomedOnTheAcceleratedPathAndEnabled)
{
    const struct {
        float zoom;
        bool enabled;
    } cases[] = {{0, true}, {0.5f, true}, {0.5f, false}, {-0.1f, true}, {1, true}};
    for (const auto& c : cases) {
        board->mMatch.zoom.mZoom = c.zoom;
        board->mMatch.zoom.mZoomEnabled = c.enabled;
        Graphics g(&screen);
        const bool expected = c.zoom > 0 && c.enabled && GetParam();
        EXPECT_EQ(board->PushZoomTransform(g), expected) << c.zoom << " " << c.enabled;
    }
}

TEST_P(BoardDrawTest, ClosingCurtainsFollowTheFadeCurves)
{
    const std::unique_ptr<Image> curtain = MakeTestImage(780, 600);
    const std::unique_ptr<Image> left = MakeTestImage(200, 600);
    const std::unique_ptr<Image> right = MakeTestImage(200, 600);
    const std::unique_ptr<Image> frame = MakeTestImage(75, 600);
    const std::unique_ptr<Image> frameTop = MakeTestImage(650, 40);
    const std::unique_ptr<Image> frameBottom = MakeTestImage(650, 8);
    ScopedResource<Image> refs[] = {{Res::IMAGE_TROPHY_CURTAIN, curtain.get()},
                                    {Res::IMAGE_TROPHY_CURTAIN_L, left.get()},
                                    {Res::IMAGE_TROPHY_CURTAIN_R, right.get()},
                                    {Res::IMAGE_SCREENFRAMELEFT, frame.get()},
                                    {Res::IMAGE_SCREENFRAMERIGHT, frame.get()},
                                    {Res::IMAGE_SCREENFRAMETOP, frameTop.get()},
                                    {Res::IMAGE_SCREENFRAMEBOTTOM, frameBottom.get()}};
    // A blit cut at the screen's left edge starts further into its source.
    const auto placedX = [](const DrawCall& call) { return call.x - static_cast<float>(call.sourceRect.x); };
    const struct {
        double a;
        double b;
        float curtainX;
        float leftX;
        float rightX;
        int frameAlpha;
    } cases[] = {{0.25, 0.5, -307, -150, 750, 63}, {1, 1, -625, 0, 600, 255}, {0.5, 0, 10, -100, 700, 127}};
    BoardTestSeam::ViewOf(*board).mExitTransition = true;
    for (const auto& c : cases) {
        Flat(BoardTestSeam::ViewOf(*board).mFadeCurveA, c.a);
        Flat(BoardTestSeam::ViewOf(*board).mFadeCurveB, c.b);
        Frame();
        ASSERT_EQ(screen.BlitsOf(curtain.get()).size(), 1u);
        EXPECT_EQ(placedX(screen.BlitsOf(curtain.get())[0]), c.curtainX);
        EXPECT_EQ(placedX(screen.BlitsOf(left.get())[0]), c.leftX);
        EXPECT_EQ(placedX(screen.BlitsOf(right.get())[0]), c.rightX);
        ASSERT_EQ(screen.BlitsOf(frame.get()).size(), 2u);
        EXPECT_EQ(screen.BlitsOf(frame.get())[0].Alpha(), c.frameAlpha);
    }
    BoardTestSeam::ViewOf(*board).mExitTransition = false;
    Frame();
    EXPECT_TRUE(screen.BlitsOf(curtain.get()).empty());
}

TEST_P(BoardDrawTest, ThePauseScreenDarkensWithTheSlide)
{
    const std::unique_ptr<Image> paused = MakeTestImage(240, 60);
    ScopedResource<Image> pausedRef{Res::IMAGE_PAUSED, paused.get()};
    const struct {
        int slide;
        int shade;
        int alpha;
    } cases[] = {{1, 10, 25}, {5, 50, 127}, {10, 100, 255}};
    for (const auto& c : cases) {
        BoardTestSeam::ViewOf(*board).mHudSlide = c.slide;
        screen.calls.clear();
        Graphics g(&screen);
        board->DrawOverlay(g);
        const std::vector<DrawCall> shades = FillsOf({0, 0, 800, 600});
        ASSERT_EQ(shades.size(), 1u);
        EXPECT_EQ(shades[0].Alpha(), c.shade);
        const std::vector<DrawCall> signs = screen.BlitsOf(paused.get());
        ASSERT_EQ(signs.size(), 1u);
        EXPECT_EQ(std::pair(signs[0].x, signs[0].y), std::pair(280.0f, 270.0f));
        EXPECT_EQ(signs[0].Alpha(), c.alpha);
    }
    BoardTestSeam::ViewOf(*board).mHudSlide = 0;
    screen.calls.clear();
    Graphics g(&screen);
    board->DrawOverlay(g);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_P(BoardDrawTest, TheGuideGoesUnderTheHudWhenItEndsAlongTheSides)
{
    const std::unique_ptr<Image> dot = MakeTestImage(16, 16);
    const std::unique_ptr<Image> arrow = MakeTestImage(20, 20);
    const std::unique_ptr<Image> shadow = MakeTestImage(800, 600);
    ScopedResource<Image> refs[] = {{Res::IMAGE_GUIDERECT, dot.get()},
                                    {Res::IMAGE_GUIDEARROW, arrow.get()},
                                    {Res::IMAGE_INT_BACKSHADOW, shadow.get()}};
    const auto indexOf = [this](const Image* image) {
        for (std::size_t i = 0; i < screen.calls.size(); ++i)
            if (screen.calls[i].source == image)
                return static_cast<int>(i);
        return -1;
    };
    const struct {
        float firstHitX;
        bool mouseInField;
        bool computer;
        int state;
        bool drawn;
        bool underHud;
    } cases[] = {
        {10, true, false, RulesAiming, true, true},     {640, true, false, RulesZenSearch, true, true},
        {300, true, false, RulesAiming, true, false},   {300, false, true, RulesAiming, true, false},
        {10, false, false, RulesAiming, false, false},  {300, true, false, RulesIdle, false, false},
    };
    for (const auto& c : cases) {
        board->mMatch.GetWorld().GetGun()->mFirstHitX = c.firstHitX;
        BoardTestSeam::InputFilterOf(*board).mMouseInPlayArea = c.mouseInField;
        rules->mPlayers.mComputer = {c.computer, false};
        RulesTestSeam::FlowOf(*rules).mState = c.state;
        Frame();
        const int guide = indexOf(dot.get());
        ASSERT_EQ(guide >= 0, c.drawn) << c.firstHitX << " " << c.state;
        if (c.drawn) {
            EXPECT_EQ(guide < indexOf(shadow.get()), c.underHud) << c.firstHitX;
        }
    }
}

TEST_P(BoardDrawTest, BallsByTheLauncherAreDrawnAgainUnclipped)
{
    const std::unique_ptr<Image> ballImage = MakeTestImage(12, 12);
    ScopedResource<Image> ref{Res::IMAGE_BALL, ballImage.get()};
    const struct {
        float x;
        float y;
        std::size_t draws;
    } cases[] = {{325, 5, 2}, {300, 120, 2}, {100, 300, 1}, {325, 200, 1}};
    for (const auto& c : cases) {
        board->mMatch.RemoveBallsInPlay();
        RefPtr<Ball> ball(new Ball);
        ball->SetPos(c.x, c.y);
        ball->mDrawPos = ball->mPos;
        board->AddPhysObj(ball.Get());
        Frame();
        EXPECT_EQ(screen.BlitsOf(ballImage.get()).size(), c.draws) << c.x << ", " << c.y;
    }
}

TEST_P(BoardDrawTest, TheCameraFrameShowsInSlowMotionOnTheAcceleratedPath)
{
    const std::unique_ptr<Image> camera = MakeTestImage(800, 600);
    ScopedResource<Image> ref{Res::IMAGE_FEVERCAM, camera.get()};
    for (const int frames : {0, 5, 20}) {
        board->mMatch.zoom.mZoomFrames = frames;
        screen.calls.clear();
        Graphics g(&screen);
        board->DrawOverlay(g);
        EXPECT_EQ(screen.BlitsOf(camera.get()).size(), frames > 0 && GetParam() ? 1u : 0u) << frames;
    }
}

TEST_P(BoardDrawTest, TheZenSignTurnsOverTheBallOnTheAcceleratedPath)
{
    board = std::make_unique<Board>(host, [](Board& owner) {
        auto zen = std::make_unique<ScriptedRules>(owner);
        zen->zenThisShot = true;
        return zen;
    });
    board->Resize(0, 0, 800, 600);
    board->mUpdateCount = 125;
    const std::unique_ptr<Image> sign = MakeTestImage(40, 40);
    ScopedResource<Image> ref{Res::IMAGE_YINYANG, sign.get()};
    RefPtr<Ball> ball(new Ball);
    ball->SetPos(300, 300);
    ball->mDrawPos = ball->mPos;
    board->AddPhysObj(ball.Get());
    Frame();
    const std::vector<DrawCall> signs = screen.BlitsOf(sign.get());
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0].drawMode, DrawMode::Additive);
    EXPECT_FLOAT_EQ(signs[0].x, 75 + 300 - 20);
    EXPECT_FLOAT_EQ(signs[0].y, 40 + 300 - 20);
    EXPECT_EQ(signs[0].kind, GetParam() ? DrawCall::Kind::BlitRotated : DrawCall::Kind::BlitAtF);
    EXPECT_NEAR(signs[0].angle, GetParam() ? 25 * 0.0628 : 0, 1e-9);
}

TEST_P(BoardDrawTest, TheBackShadowFramesTheFieldInFivePiecesOrBakesItsBottomStrip)
{
    const std::unique_ptr<Image> shadow = MakeTestImage(800, 600);
    ScopedResource<Image> ref{Res::IMAGE_INT_BACKSHADOW, shadow.get()};
    Graphics g(&screen);
    DrawBackShadow(g, 76, 49, false);
    std::vector<std::pair<Rect, Point>> pieces;
    for (const DrawCall& call : screen.BlitsOf(shadow.get()))
        pieces.emplace_back(call.sourceRect, Point{static_cast<int>(call.x), static_cast<int>(call.y)});
    EXPECT_EQ(pieces, (std::vector<std::pair<Rect, Point>>{{{0, 0, 30, 551}, {76, 49}},
                                                           {{30, 0, 205, 25}, {106, 49}},
                                                           {{235, 0, 173, 108}, {311, 49}},
                                                           {{408, 0, 207, 25}, {484, 49}},
                                                           {{615, 0, 109, 551}, {691, 49}}}));
    screen.calls.clear();
    DrawBackShadow(g, 0, 0, true);
    ASSERT_EQ(screen.BlitsOf(shadow.get()).size(), 1u);
    EXPECT_EQ(screen.BlitsOf(shadow.get())[0].sourceRect, (Rect{0, 574, 800, 26}));
    EXPECT_EQ(screen.BlitsOf(shadow.get())[0].y, 574);
}

TEST(BoardBackShadowTest, BakingDrawsTheBottomStripIntoTheBackground)
{
    MemoryImage strip;
    strip.CreateBlank(700, 540);
    for (int i = 0; i < 700 * 540; ++i)
        strip.GetBits()[i] = 0xFF102030u;
    ScopedResource<Image> ref{Res::IMAGE_INT_BACKSHADOW, &strip};
    MemoryImage background;
    background.CreateBlank(646, 543);
    const int changes = background.bitsChangedCount;
    // Centred at (325, 280): the strip (rows 514 to 539) moves by
    // (323 - 325 + 1, 271 - 280 + 10) = (-1, 1).
    BakeBackShadowStrip(background, 325, 280);
    EXPECT_GT(background.bitsChangedCount, changes);
    const auto drawn = [&](int x, int y) { return background.GetBits()[y * 646 + x] >> 24 == 0xFF; };
    EXPECT_FALSE(drawn(10, 514));
    EXPECT_TRUE(drawn(0, 515));
    EXPECT_TRUE(drawn(645, 540));
    EXPECT_FALSE(drawn(10, 541));
}

TEST_P(BoardDrawTest, TheScreensaverCountdownReplacesTheFrame)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_OVERLOAD24OUTLINE, &font};
    Add("plain");
    board->mMatch.level.mGameMode = GameModeDemonstration;
    board->mMatch.SetDemoHold(250);
    Frame();
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(font.texts.size(), 2u);
    EXPECT_EQ(font.texts[0].text, "Brisko ScreenSaver Will Resume in");
    EXPECT_EQ(font.texts[1].text, "3");
}

TEST_P(BoardDrawTest, TheTitleCardIsTheNameWithAMarginAndTrailsOnlyOnTheAcceleratedPath)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_LEVEL_TITLE, &font};
    RenderChallengeTitleCard("Peg Party");
    ASSERT_TRUE(board->GetTitleCard().mTitleCardImage);
    EXPECT_EQ(board->GetTitleCard().mTitleCardImage->GetWidth(), 6 * 9 + 20);
    EXPECT_EQ(board->GetTitleCard().mTitleCardImage->GetHeight(), 11 + 6);
    ASSERT_EQ(font.texts.size(), 1u);
    EXPECT_EQ(font.texts[0].x, 10);
    EXPECT_EQ(font.texts[0].y, 11 - 16);

    // Entry: half size, five trail copies asked for.
    Flat(board->mMatch.GetTitleCurve(0), 0, 0.5);
    Flat(board->mMatch.GetTitleCurve(1), 0, 0.5);
    Flat(board->mMatch.GetTitleCurve(2), 0.5, 0.2);
    Flat(board->mMatch.GetTitleCurve(3), 5);
    Flat(board->mMatch.GetTitleCurve(4), 1);
    Flat(board->mMatch.GetTitleCurve(5), 0);
    Image* card = board->GetTitleCard().mTitleCardImage.get();
    Frame();
    const std::vector<DrawCall> copies = screen.BlitsOf(card);
    ASSERT_EQ(copies.size(), GetParam() ? 5u : 1u);
    const DrawCall& last = copies.back();
    EXPECT_EQ(last.Alpha(), 255) << "the card itself at full alpha";
    EXPECT_EQ(last.destRect, (Rect{75 + 325 - 18, 40 + 140 + 4, 37, 8}));

    // The card goes once its exit is over.
    board->mMatch.GetTitleCurve(5).done = true;
    Frame();
    EXPECT_FALSE(board->GetTitleCard().mTitleCardImage);
}

TEST_P(BoardDrawTest, TheTitleCardFadesWithTheCharacterDialogUntilTheBoardIsReset)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_LEVEL_TITLE, &font};
    RenderChallengeTitleCard("Peg Party");
    ASSERT_TRUE(board->GetTitleCard().mTitleCardImage);
    const Image* card = board->GetTitleCard().mTitleCardImage.get();
    const auto cardAlpha = [&] {
        // Settled at full size on the entry curves: one copy, the card itself.
        Flat(board->mMatch.GetTitleCurve(0), 0);
        Flat(board->mMatch.GetTitleCurve(1), 0);
        Flat(board->mMatch.GetTitleCurve(2), 1);
        Flat(board->mMatch.GetTitleCurve(3), 1);
        Flat(board->mMatch.GetTitleCurve(4), 1);
        Flat(board->mMatch.GetTitleCurve(5), 0);
        Frame();
        const std::vector<DrawCall> copies = screen.BlitsOf(card);
        return copies.empty() ? -1 : copies.back().Alpha();
    };
    board->SetTitleCardAlpha(0.5f);
    EXPECT_EQ(cardAlpha(), 127) << "under the dialog's fade";
    board->Reset(false);
    EXPECT_FLOAT_EQ(board->GetTitleCard().mTitleCardAlpha, 1.0f);
    EXPECT_EQ(cardAlpha(), 255) << "a reset brings the card back to full";
}

TEST_P(BoardDrawTest, AnAdventureTitleCardNamesTheLevelAtTheCurrentStageAndIndex)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_LEVEL_TITLE, &font};
    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost catalogueHost;
    TrophyMgr trophies{&catalogueHost};
    catalogueHost.trophies = &trophies;
    catalogueHost.programFolder = folder.folder.Path().string();
    StageMgr stages{&catalogueHost};
    folder.Write("levels/stages.cfg", "Stage {\n  Name: \"Meadow\"\n  Level: m1, \"Meadow One\"\n"
                                      "  Level: m2, \"Meadow Two\"\n}\nStage {\n  Name: \"Cliffs\"\n  Level: c1\n}\n");
    ASSERT_TRUE(stages.Load());
    BoardTestSeam::LinksOf(*board).mStageMgr = &stages;
    board->mMatch.level.mGameMode = GameModeAdventure;
    board->mMatch.setup.level.stage = 0;
    board->mMatch.setup.level.index = 1;
    board->RenderTitleCard();
    ASSERT_EQ(font.texts.size(), 1u);
    EXPECT_EQ(font.texts[0].text, "Meadow Two");
    board->mMatch.setup.level.stage = 1;
    board->RenderTitleCard();
    EXPECT_FALSE(board->GetTitleCard().mTitleCardImage) << "the stage has no second level";
    BoardTestSeam::LinksOf(*board).mStageMgr = nullptr;
}

TEST_P(BoardDrawTest, NoTitleCardWithoutACatalogueEntry)
{
    RecordingFont font;
    ScopedResource<Font> fontRef{Res::FONT_LEVEL_TITLE, &font};
    board->mMatch.level.mGameMode = GameModeQuickPlay;
    board->mMatch.level.mLevelPath = "levels/unknown.dat";
    board->RenderTitleCard();
    EXPECT_FALSE(board->GetTitleCard().mTitleCardImage);
    Frame();
}

// The level thumbnail, written once per level into the user's data folder.
class BoardThumbnailTest : public BoardFixture {
public:
    void SetUp() override
    {
        BoardFixture::SetUp();
        BoardTestSeam::ObjDrawerOf(*board) = &probes;
        mOldDataFolder = GetAppDataFolder();
        SetAppDataFolder(userFolder);
        board->mMatch.level.mLevelPath = "levels/thumb.dat";
    }
    void TearDown() override
    {
        SetAppDataFolder(mOldDataFolder);
        BoardFixture::TearDown();
    }

    ProbeObj* Add(const std::string& name, int pegType = 0)
    {
        auto* object = new ProbeObj(name, log);
        object->mLogDrawState = true;
        if (pegType != 0) {
            object->SetHasPegInfo(true);
            object->mPegInfo->mPegType = pegType;
        }
        board->AddPhysObj(object);
        return object;
    }

    std::string UserThumbnail() const { return userFolder + "/levels/cached_thumbnails/thumb.png"; }

    const std::string userFolder = environment.root.Folder("user");
    std::vector<std::string> log;
    ProbeDrawer probes;

private:
    std::string mOldDataFolder;
};

TEST_F(BoardThumbnailTest, ShowsEveryPegBlueInSoftwareAndRestoresTheBoard)
{
    ASSERT_FALSE(GetAppDataFolder().empty());
    Add("orange", PegTypeOrange);
    Add("green", PegTypeGreen)->mVisible = false;
    Add("hidden")->mVisible = false;
    Add("back")->mBackground = true;
    Add("base")->mBaseObj = true;
    board->mMatch.GetWorld().GetGun()->SetAimAngle(-1.0f, true);
    const ScopedDrawing3D drawing3D(true);

    board->UpdateThumbnailCache();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "back software", "orange:shadow", "green:shadow", "orange",
                                             "orange type 1 software", "green", "green type 1 software",
                                             "orange:glow", "green:glow", "hidden:glow"}));
    EXPECT_TRUE(IsDrawing3D());
    EXPECT_FLOAT_EQ(board->mMatch.GetWorld().GetGun()->mBarrelAngle, -1.0f);
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects()[0]->mPegInfo->mPegType, PegTypeOrange);
    EXPECT_EQ(board->mMatch.GetWorld().GetObjects()[1]->mPegInfo->mPegType, PegTypeGreen);

    const std::unique_ptr<ImageLib::Image> thumbnail = ImageLib::ReadPngImage(UserThumbnail());
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, 200);
    EXPECT_EQ(thumbnail->height, 177);
    bool opaque = true;
    for (int i = 0; i < thumbnail->width * thumbnail->height; ++i)
        opaque = opaque && (thumbnail->bits[i] >> 24) == 0xFF;
    EXPECT_TRUE(opaque);
    EXPECT_FALSE(std::filesystem::exists("levels/cached_thumbnails/thumb.png")) << "never into the installed data";

    // Written once: a second load draws nothing.
    log.clear();
    board->UpdateThumbnailCache();
    EXPECT_TRUE(log.empty());
}

TEST_F(BoardThumbnailTest, AnExistingThumbnailOrNoUserFolderMakesNone)
{
    Add("orange", PegTypeOrange);
    std::filesystem::create_directories("levels/cached_thumbnails");
    std::ofstream("levels/cached_thumbnails/thumb.jp2") << "x";
    board->UpdateThumbnailCache();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(std::filesystem::exists(UserThumbnail()));
    std::filesystem::remove("levels/cached_thumbnails/thumb.jp2");

    board->mMatch.level.mLevelPath.clear();
    board->UpdateThumbnailCache();
    EXPECT_TRUE(log.empty());
}

TEST_F(BoardThumbnailTest, AFailedWriteIsHarmless)
{
    Add("orange", PegTypeOrange);
    std::filesystem::create_directories(userFolder);
    std::ofstream(userFolder + "/levels") << "a file where the folder should be";
    EXPECT_NO_THROW(board->UpdateThumbnailCache());
    EXPECT_FALSE(log.empty());
    EXPECT_FALSE(std::filesystem::exists(UserThumbnail()));
    EXPECT_FALSE(std::filesystem::exists("levels/cached_thumbnails/thumb.png"));
}

// The lens cuts its wedges from the field as drawn this frame (its objects,
// drawn again into the picture), only in 3D; without a lens there is none.
TEST_P(BoardDrawTest, TheSpaceBlastsLensSamplesTheFieldDrawnThisFrame)
{
    Add("back")->mBackground = true;
    Add("plain");
    board->mMatch.GetEffects().AddSpaceBlast(325, 300, 0);
    Frame();
    Image* picture = board->GetView().mPlayFieldPictureValid ? board->GetView().mPlayFieldPicture.get() : nullptr;
    int wedges = 0;
    for (const DrawCall& call : screen.calls)
        if (call.kind == DrawCall::Kind::BlitTriangles && call.source == picture)
            ++wedges;
    if (GetParam()) {
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), Board::FieldWidth);
        EXPECT_EQ(picture->GetHeight(), Board::FieldHeight);
        EXPECT_EQ(wedges, 80) << "cut from the picture at the field's origin";
        // The picture is drawn between the background and the lens's layer.
        EXPECT_EQ(log, (std::vector<std::string>{"back", "back", "plain:shadow", "plain", "plain:shadow", "plain"}));
        auto* memory = dynamic_cast<MemoryImage*>(picture);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->GetBits()[0], 0xFF000000u); // the field's black ground
    } else {
        EXPECT_EQ(picture, nullptr);
        EXPECT_EQ(wedges, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"back", "plain:shadow", "plain"}));
    }

    for (int tick = 0; tick < 1000 && board->mMatch.GetEffects().FindEffect(EffectType::SpaceLens) != nullptr; ++tick)
        board->mMatch.GetEffects().Update(false);
    log.clear();
    Frame();
    EXPECT_FALSE(board->GetView().mPlayFieldPictureValid);
    EXPECT_EQ(log, (std::vector<std::string>{"back", "plain:shadow", "plain"}));
}

} // namespace
} // namespace Kova::Test
