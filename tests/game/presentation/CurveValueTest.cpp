// Curve values: the curve-string format, the shared sample tables, the
// shapes, time modes and end tests, and the sine-wave image draw.

#include "game/content/CurveValue.h"
#include "game/presentation/ImageSineWave.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "tests/game/presentation/PresentationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kova {
namespace {

CurveValue FromString(const std::string& text)
{
    CurveValue curve;
    SetCurveFromString(curve, text);
    return curve;
}

TEST(CurveValueTest, DigitsDecodeTheirAlphabetAndClampEverythingElse)
{
    EXPECT_EQ(DecodeCurveDigit('#'), 0);
    EXPECT_EQ(DecodeCurveDigit('['), 56);
    EXPECT_EQ(DecodeCurveDigit(']'), 57);
    EXPECT_EQ(DecodeCurveDigit('~'), 90);
    // Outside the alphabet: held to 0..90, so no point leaves the table.
    EXPECT_EQ(DecodeCurveDigit(' '), 0);
    EXPECT_EQ(DecodeCurveDigit('\x01'), 0);
    EXPECT_EQ(DecodeCurveDigit('\x7f'), 90);
    EXPECT_EQ(DecodeCurveDigit('\xff'), 90);
}

TEST(CurveValueTest, TheHeaderGivesFlagsNumbersAndPoints)
{
    // The example string: point-slope flag ("+" is 8), four numbers, four points.
    CurveValue curve = FromString("b+0,1,0.01,1.5,~###        D#>E]##### ]#P##");
    EXPECT_TRUE(curve.pointSlope);
    EXPECT_FALSE(curve.noClamp);
    EXPECT_EQ(curve.type, CurveSampled);
    EXPECT_EQ(curve.startValue, 0);
    EXPECT_EQ(curve.endValue, 1);
    EXPECT_EQ(curve.increment, static_cast<double>(0.01f)) << "numbers pass through single precision";
    EXPECT_EQ(curve.endTime, 1.5);
    ASSERT_NE(curve.table, nullptr);
    const std::vector<CurveTable::Point>& p = curve.table->points;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_FLOAT_EQ(p[0].y, 1.0f);
    EXPECT_FLOAT_EQ(p[1].x, 0.8f + 33.0f / 900.0f);
    EXPECT_FLOAT_EQ(p[1].y, 0.0f);
    EXPECT_FLOAT_EQ(p[2].x, p[1].x) << "two points may share an x";
    EXPECT_FLOAT_EQ(p[3].x, 1.0f);
    const double degrees = (27 * 8100.0 + 34 * 90.0 + 57) * 360.0 / 729000.0; // ">E]"
    EXPECT_NEAR(p[1].slope, std::tan(degrees * 3.1415927 / 180.0), 1e-5);
    EXPECT_EQ(p[2].slope, 0.0f);

    // Version 0: no flags digit and no length, so the end time stays.
    CurveValue old;
    old.endTime = 1;
    SetCurveFromString(old, "a0.5,2,0.25,~");
    EXPECT_EQ(old.startValue, 0.5);
    EXPECT_EQ(old.endValue, 2);
    EXPECT_EQ(old.increment, 0.25);
    EXPECT_EQ(old.endTime, 1);

    // No comma at all: the point-slope flag and nothing else; a missing later
    // comma keeps the numbers read so far.
    CurveValue bare = FromString("b#");
    EXPECT_TRUE(bare.pointSlope);
    EXPECT_EQ(bare.table, nullptr);
    EXPECT_EQ(EvaluateCurve(bare, 0.5), 0) << "a sampled curve without a table is 0";
    CurveValue cut = FromString("b#3,4");
    EXPECT_EQ(cut.startValue, 3);
    EXPECT_EQ(cut.endValue, 1) << "the number before a missing comma is not read";
    CurveValue junk = FromString("b#x,-2.5,,1,~");
    EXPECT_EQ(junk.startValue, 0) << "text that does not parse is 0";
    EXPECT_EQ(junk.endValue, -2.5);
    EXPECT_EQ(junk.increment, 0);
}

TEST(CurveValueTest, FlatCurvesHoldTheirValueAtEveryTime)
{
    CurveValue one = FromString("b#1,1,0.01,0.01,~         ~~");
    CurveValue zero = FromString("b#0,0,0.01,0.01,~         ~~");
    for (const double t : {-1.0, 0.0, 0.003, 0.005, 0.01, 0.5, 7.0}) {
        EXPECT_EQ(EvaluateCurve(one, t), 1.0) << t;
        EXPECT_EQ(EvaluateCurve(zero, t), 0.0) << t;
    }
    EXPECT_EQ(GetCurveValue(one), 1.0);
}

TEST(CurveValueTest, TablesFollowTheSplineAndAreSharedByPointsText)
{
    // (0, 0) to (1, 1) with flat ends: x and y follow the same spline, so the table is the diagonal.
    CurveValue rising = FromString("b#0,1,0,1,#         ~~");
    const std::vector<float>& samples = rising.table->samples;
    EXPECT_EQ(samples.front(), 0.0f);
    EXPECT_EQ(samples.back(), 1.0f);
    for (const int i : {1000, 4096, 7000})
        EXPECT_NEAR(samples[static_cast<std::size_t>(i)], i / 8191.0, 2e-3) << i;
    EXPECT_NEAR(EvaluateCurve(rising, 0.25), 0.25, 2e-3);

    // One point fills the whole table.
    CurveValue single = FromString("b#0,1,0,1,P");
    for (const float sample : single.table->samples)
        ASSERT_EQ(sample, 45.0f / 90.0f);

    // The same points text shares the first table, whatever the flags.
    CurveValue clamped = FromString("b#0,1,0,1,~  #  ~~");
    CurveValue unclamped = FromString("b$0,1,0,1,~  #  ~~");
    EXPECT_TRUE(unclamped.noClamp);
    EXPECT_EQ(clamped.table, unclamped.table);
    CurveValue copy = clamped;
    EXPECT_EQ(copy.table, clamped.table);
}

TEST(CurveValueTest, PointsAreCappedAndStayInsideTheTable)
{
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "~#";
    EXPECT_EQ(ParseCurvePoints(many, false).size(), static_cast<std::size_t>(CurveMaxPoints));

    // Characters below the alphabet used to move x backwards, past the table's start.
    std::string hostile;
    for (int c = 1; c < 256; ++c)
        hostile += static_cast<char>(c);
    hostile += std::string(40, ' ') + "\x01\x01\x01\x01";
    for (const bool slopes : {false, true}) {
        const std::vector<CurveTable::Point> points = ParseCurvePoints(hostile, slopes);
        for (const CurveTable::Point& p : points) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 1.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 1.0f);
        }
        CurveTable table;
        BuildCurveTable(table, points, true);
        EXPECT_EQ(table.samples.size(), static_cast<std::size_t>(CurveTable::SampleCount));
    }
}

TEST(CurveValueTest, AVersionZeroCurveStepsToItsEndAndStops)
{
    CurveValue curve = FromString("a0,1,0.5,~");
    EXPECT_EQ(curve.endTime, 1);
    EXPECT_TRUE(AdvanceCurve(curve));
    EXPECT_TRUE(AdvanceCurve(curve));
    EXPECT_FALSE(AdvanceCurve(curve));
    EXPECT_EQ(curve.time, 1.0);
    EXPECT_TRUE(curve.done);
    EXPECT_FALSE(AdvanceCurve(curve)) << "and false again after";
    EXPECT_TRUE(IsCurvePastEnd(curve));

    // The end-once flag ("%" is 2): true again once the end was reported.
    CurveValue once = FromString("b%0,1,0.5,1,~");
    AdvanceCurve(once);
    AdvanceCurve(once);
    EXPECT_FALSE(AdvanceCurve(once));
    EXPECT_TRUE(AdvanceCurve(once));

    CurveValue constant;
    SetCurveConstant(constant, 3);
    EXPECT_TRUE(IsCurveConstant(constant));
    EXPECT_TRUE(AdvanceCurve(constant));
    EXPECT_EQ(GetCurveValue(constant), 3);
}

TEST(CurveValueTest, TimeModesWrapFoldOrClamp)
{
    CurveValue curve; // times 0 to 1
    SetCurveMode(curve, CurveLoop);
    EXPECT_TRUE(SetCurveTime(curve, 1.25));
    EXPECT_DOUBLE_EQ(curve.time, 0.25);
    SetCurveMode(curve, CurveClamp);
    EXPECT_FALSE(SetCurveTime(curve, 1.25));
    EXPECT_EQ(curve.time, 1.0);
    EXPECT_TRUE(curve.done);
    EXPECT_FALSE(SetCurveTime(curve, -0.5));
    EXPECT_EQ(curve.time, 0.0);
    EXPECT_TRUE(SetCurveTime(curve, 1.0)) << "the ends are in range";

    // There and back folds the time at the middle.
    SetCurveMode(curve, CurveThereAndBack);
    SetCurveTime(curve, 0.75);
    EXPECT_DOUBLE_EQ(GetCurveTime(curve), 0.5);
    curve.type = CurveLinear;
    EXPECT_DOUBLE_EQ(EvaluateCurve(curve, 0.25), 0.5);

    struct Shape {
        int type;
        double half;
    };
    for (const Shape shape : {Shape{CurveLinear, 0.5}, Shape{CurveEaseIn, 1 - std::cos(0.7853975)},
                              Shape{CurveEaseOut, std::sin(0.7853975)},
                              Shape{CurveEaseInOut, (1 - std::cos(1.570795)) / 2}}) {
        CurveValue eased;
        eased.type = shape.type;
        SetCurveRange(eased, 10, 20);
        EXPECT_NEAR(EvaluateCurve(eased, 0.5), 10 + 10 * shape.half, 1e-9) << shape.type;
    }
}

class TickCurveTest : public ::testing::Test {
protected:
    Kova::Test::PresentationEnvironment environment;
    Kova::Test::PresentationApp app;
};

TEST_F(TickCurveTest, ATickDrivenCurveFollowsTheUpdateCounterToItsEnd)
{
    app.timing.updateCount = 500;
    // Flags "3" is 16 (tick-driven); 1/16 per update reaches the length 1 after 16 updates.
    CurveValue curve = FromString("b30,1,0.0625,1,#         ~~");
    EXPECT_TRUE(curve.tickDriven);
    EXPECT_EQ(curve.startTick, 500);
    app.timing.updateCount = 515;
    EXPECT_DOUBLE_EQ(GetCurveTime(curve), 15 / 16.0);
    EXPECT_FALSE(IsCurveDone(curve));
    app.timing.updateCount = 516;
    EXPECT_TRUE(IsCurveDone(curve));
    app.timing.updateCount = 600;
    EXPECT_EQ(GetCurveTime(curve), 1.0) << "it stops at its end";
    EXPECT_TRUE(IsCurveDone(curve));
}

TEST_F(TickCurveTest, ACurveCanTakeItsTimeFromAnother)
{
    // "'" is 4: the source's value serves as the time.
    CurveValue source = FromString("b'0,0.5,0,1,#         ~~");
    EXPECT_TRUE(source.valueAsTime);
    SetCurveTime(source, 0.3);
    CurveValue follower = FromString("b#0,10,0,1,#         ~~");
    follower.timeSource = &source;
    EXPECT_DOUBLE_EQ(GetCurveTime(follower), GetCurveValue(source));
    EXPECT_NE(GetCurveTime(follower), 0.3);

    source.valueAsTime = false;
    EXPECT_DOUBLE_EQ(GetCurveTime(follower), 0.3) << "otherwise the source's time";

    // A live text source is read again when its text changes.
    const char* text = "b#2,2,0,1,~";
    follower.timeSource = nullptr;
    follower.liveSource = &text;
    EXPECT_EQ(EvaluateCurve(follower, 0.5), 2);
    text = "b#5,5,0,1,~";
    EXPECT_EQ(EvaluateCurve(follower, 0.5), 5);
}

// A destination that records the triangles drawn into it.
class TriangleRecorder : public Image {
public:
    TriangleRecorder()
    {
        width = 2000;
        height = 5000;
    }
    std::vector<int> calls;
    std::vector<TriVertex> vertices;

    void BlitTriangles(Image*, const TriVertex (*triangles)[3], int count, const Rect&, const Color&, DrawMode, float,
                       float, bool) override
    {
        calls.push_back(count);
        for (int i = 0; i < count; ++i)
            vertices.insert(vertices.end(), triangles[i], triangles[i] + 3);
    }
};

TEST(CurveValueTest, SineWaveBandsFollowTheCurvesAndTallImagesDrawInPieces)
{
    Image picture;
    picture.width = 40;
    picture.height = 10;
    CurveValue amplitude;
    SetCurveConstant(amplitude, 4);
    CurveValue phase;
    SetCurveConstant(phase, 0);

    TriangleRecorder wave;
    Graphics g(&wave);
    DrawImageSineWave(g, &picture, 100, 50, amplitude, phase, 2, 1.0f, 1.0, 1.0, 0.0);
    ASSERT_EQ(wave.calls, std::vector<int>{10}) << "five bands of two triangles in one call";
    for (int band = 0; band < 5; ++band) {
        const TriVertex& topLeft = wave.vertices[static_cast<std::size_t>(band * 6)];
        const int shift = static_cast<int>(std::sin(band * 2 * 3.1415927 / 5) * 4);
        EXPECT_EQ(topLeft.x, 100.0f + shift - 4) << band;
        EXPECT_EQ(topLeft.y, 50.0f + band * 2) << band;
        EXPECT_FLOAT_EQ(topLeft.v, band * 0.2f) << band;
        EXPECT_EQ(wave.vertices[static_cast<std::size_t>(band * 6 + 1)].x, 100.0f + shift + 44) << band;
    }

    // 3000 bands of one row: one triangle each, never more than the buffer's
    // 1024 bands in one call.
    picture.height = 3000;
    TriangleRecorder tall;
    Graphics tallG(&tall);
    DrawImageSineWave(tallG, &picture, 0, 0, amplitude, phase, 1, 3.0f, 1.0, 1.0, 0.0);
    int total = 0;
    for (const int count : tall.calls) {
        EXPECT_LE(count, 2048);
        total += count;
    }
    EXPECT_EQ(total, 3000);
}

} // namespace
} // namespace Kova
