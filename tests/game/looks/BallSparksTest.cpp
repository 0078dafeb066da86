// Ball sparks: at most three, dying out within their life once the owner is
// idle, each drawn as the cel of its remaining life.

#include "game/physics/BallSparks.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "platform/CRandom.h"
#include "game/looks/BallSparksLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Kova {
namespace {

TEST(BallSparksTest, NeverMoreThanThreeAndGoneWithinTheirLife)
{
    CSRand(77);
    BallSparks sparks;
    std::size_t most = 0;
    for (int tick = 0; tick < 2000; ++tick) {
        sparks.Update(true);
        ASSERT_LE(sparks.sparks.size(), 3u) << tick;
        most = std::max(most, sparks.sparks.size());
    }
    EXPECT_EQ(most, 3u);
    ASSERT_FALSE(sparks.sparks.empty());
    for (int tick = 1; tick <= BallSparks::SparkLife; ++tick)
        sparks.Update(false);
    EXPECT_TRUE(sparks.sparks.empty()) << "an idle owner's sparks are gone after 40 ticks";
    EXPECT_EQ(sparks.scale, 1.0f);
}

// Records the source rectangle of each image drawn into it.
class CelRecorder : public Image {
public:
    CelRecorder()
    {
        width = 200;
        height = 200;
    }
    std::vector<Rect> cels;

    void BlitRotated(Image*, float, float, const Rect& sourceRect, const Rect&, const Color&, DrawMode, double, float,
                     float) override
    {
        cels.push_back(sourceRect);
    }
    void BlitMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, DrawMode, const Rect& sourceRect,
                    bool) override
    {
        cels.push_back(sourceRect);
    }
};

TEST(BallSparksTest, EachSparkShowsTheCelOfItsLife)
{
    Image strip; // four cels side by side, ten ticks each
    strip.width = 160;
    strip.height = 40;
    strip.celColumns = 4;
    Res::IMAGE_LIGHTNING_BALLSPARK = &strip;

    BallSparks sparks;
    sparks.sparks = {{0.5f, 40}, {1.0f, 39}, {2.0f, 10}, {-1.0f, 39}, {-2.0f, 1}};
    CelRecorder screen;
    Graphics g(&screen);
    DrawBallSparks(g, sparks, 100, 100);
    ASSERT_EQ(screen.cels.size(), 5u);
    // A new spark's life of 40 would name a fifth cel: it shows the last one.
    EXPECT_EQ(screen.cels[0].x, 120);
    EXPECT_EQ(screen.cels[1].x, 120);
    EXPECT_EQ(screen.cels[2].x, 40);
    EXPECT_EQ(screen.cels[3].x, 0) << "a negative angle counts from the other end";
    EXPECT_EQ(screen.cels[4].x, 120);
    EXPECT_EQ(screen.cels[0].width, 40);
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
    EXPECT_FALSE(g.GetColorizeImages());
    Res::IMAGE_LIGHTNING_BALLSPARK = nullptr;
}

} // namespace
} // namespace Kova
