// Sparkle fields: the spawn rate of a rectangle and an ellipse, edge bands,
// particle life, the field's end, areas that cannot spawn, and drawing.

#include "game/presentation/SparkleField.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawRandom.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Kova {
namespace {

class SparkleFieldTest : public ::testing::Test {
protected:
    void SetUp() override { GetDrawRandom().Seed(1); }

    // A 100 by 100 field centred at (200, 300) with a rate of 1 for a long time.
    static void SetUpSquare(SparkleField& field)
    {
        field.width = 100;
        field.height = 100;
        field.centreX = 200;
        field.centreY = 300;
        field.duration = 100000;
        SetCurveConstant(field.rateCurve, 1.0);
        field.imageIds = {IMAGE_TROPHY_PARTICLE1, IMAGE_TROPHY_PARTICLE2};
    }
};

TEST_F(SparkleFieldTest, DefaultsHoldTheCurvesAndNoArea)
{
    SparkleField field;
    EXPECT_DOUBLE_EQ(field.density, 0.00012);
    EXPECT_EQ(field.bandX, -1);
    EXPECT_EQ(field.bandY, -1);
    EXPECT_FALSE(field.ellipse);
    EXPECT_FALSE(field.additive);
    EXPECT_FLOAT_EQ(field.alphaFactor, 1.0f);
    // A particle lives 40 ticks.
    EXPECT_NEAR(field.scaleCurve.endTime, 0.4, 1e-6);
    field.width = 7;
    field.imageIds.push_back(IMAGE_TROPHY_PARTICLE1);
    field.Reset();
    EXPECT_EQ(field.width, 7) << "the area stays";
    EXPECT_TRUE(field.imageIds.empty());
}

TEST_F(SparkleFieldTest, RectangleSpawnsOnePointTwoATickAndEllipseOnePointEight)
{
    struct Case {
        bool ellipse;
        double afterTenTicks;
    };
    for (const Case c : {Case{false, 12.0}, Case{true, 18.0}}) {
        SparkleField field;
        SetUpSquare(field);
        field.ellipse = c.ellipse;
        int ticksWithSpawns = 0;
        for (int tick = 0; tick < 10; ++tick) {
            const std::size_t before = field.particles.size();
            EXPECT_TRUE(field.Update());
            ticksWithSpawns += field.particles.size() > before ? 1 : 0;
        }
        EXPECT_NEAR(field.accumulator, c.afterTenTicks, 1e-6) << "ellipse " << c.ellipse;
        // One particle for each whole number the accumulator passed.
        EXPECT_EQ(field.particles.size(), static_cast<std::size_t>(field.accumulator)) << "ellipse " << c.ellipse;
        EXPECT_GE(ticksWithSpawns, 9) << "most ticks pass a whole number";
        for (const SparkleField::Particle& particle : field.particles) {
            EXPECT_LE(std::fabs(particle.x - 200), 50.0f);
            EXPECT_LE(std::fabs(particle.y - 300), 50.0f);
            EXPECT_TRUE(particle.image == Res::IMAGE_TROPHY_PARTICLE1 || particle.image == Res::IMAGE_TROPHY_PARTICLE2);
        }
    }
}

TEST_F(SparkleFieldTest, BandsPlaceParticlesAtTheEdgesOnlyWhenBothAreSet)
{
    struct Case {
        int bandX;
        int bandY;
        bool edgesOnly;
    };
    for (const Case c : {Case{5, 5, true}, Case{-1, 5, false}, Case{5, -1, false}}) {
        SparkleField field;
        SetUpSquare(field);
        field.bandX = c.bandX;
        field.bandY = c.bandY;
        for (int tick = 0; tick < 30; ++tick)
            field.Update();
        ASSERT_GT(field.particles.size(), 20u);
        bool anyInside = false;
        for (const SparkleField::Particle& particle : field.particles) {
            const float dx = 50 - std::fabs(particle.x - 200);
            const float dy = 50 - std::fabs(particle.y - 300);
            if (dx > 6 && dy > 6)
                anyInside = true;
        }
        EXPECT_EQ(anyInside, !c.edgesOnly) << c.bandX << ", " << c.bandY;
    }
}

TEST_F(SparkleFieldTest, ParticlesLiveFortyTicksAndTheFieldEndsOnceEmpty)
{
    SparkleField field;
    SetUpSquare(field);
    SetCurveFromString(field.rateCurve, "b+0,1,0,1,####J~###yyl4>        [####");
    field.width = 400;
    field.duration = 50;
    int tick = 0;
    std::size_t most = 0;
    while (field.Update()) {
        ++tick;
        most = std::max(most, field.particles.size());
        for (const SparkleField::Particle& particle : field.particles)
            EXPECT_LE(particle.age, 40);
        if (tick > 50) {
            EXPECT_FALSE(field.particles.empty()) << "past its rate curve a field lives only while particles do";
        }
        ASSERT_LT(tick, 50 + 41 + 1);
    }
    EXPECT_GE(tick, 50) << "the rate curve runs its whole duration";
    EXPECT_GT(most, 0u);
    EXPECT_TRUE(field.particles.empty());
}

TEST_F(SparkleFieldTest, AreasThatCannotSpawnStayEmpty)
{
    struct Case {
        const char* name;
        void (*change)(SparkleField&);
    };
    const Case cases[] = {
        {"no image ids", [](SparkleField& f) { f.imageIds.clear(); }},
        {"width 0", [](SparkleField& f) { f.width = 0; f.height = 1000000; }},
        {"height 0", [](SparkleField& f) { f.height = 0; f.width = 1000000; }},
        {"ellipse of width 0", [](SparkleField& f) { f.ellipse = true; f.width = 0; f.height = 1000000; }},
        {"x band 0", [](SparkleField& f) { f.bandX = 0; f.bandY = 5; }},
        {"y band 0", [](SparkleField& f) { f.bandX = 5; f.bandY = 0; }},
        {"no duration", [](SparkleField& f) { f.duration = 0; }},
    };
    for (const Case& c : cases) {
        SparkleField field;
        SetUpSquare(field);
        c.change(field);
        for (int tick = 0; tick < 20; ++tick)
            field.Update();
        EXPECT_TRUE(field.particles.empty()) << c.name;
    }
}

TEST_F(SparkleFieldTest, DrawsEachParticleScaledAndFadedAtItsPlace)
{
    MemoryImage sparkle;
    sparkle.CreateBlank(16, 16);
    Image* const saved = Res::IMAGE_TROPHY_PARTICLE1;
    Res::IMAGE_TROPHY_PARTICLE1 = &sparkle;

    SparkleField field;
    field.additive = true;
    field.alphaFactor = 0.5f;
    SparkleField::Particle particle;
    particle.x = 120.5f;
    particle.y = 80.0f;
    particle.age = 20;
    particle.image = &sparkle;
    field.particles.push_back(particle);
    particle.image = nullptr; // an image that was not loaded draws nothing
    field.particles.push_back(particle);

    Kova::Test::RecordingImage screen;
    screen.is3D = [] { return true; };
    Graphics g(&screen);
    field.Draw(g);

    const double time = 0.2;
    const double alpha = EvaluateCurve(field.alphaCurve, time) * 0.5 * 255.0;
    const std::vector<Kova::Test::DrawCall> blits = screen.BlitsOf(&sparkle);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].drawMode, DrawMode::Additive);
    EXPECT_EQ(blits[0].color.alpha, static_cast<int>(alpha));
    EXPECT_EQ(blits[0].color.red, 255);
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
    EXPECT_FALSE(g.GetColorizeImages());
    Res::IMAGE_TROPHY_PARTICLE1 = saved;
}

} // namespace
} // namespace Kova
