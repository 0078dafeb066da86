#include "game/presentation/BallSparks.h"

#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "platform/CRandom.h"

#include <algorithm>
#include <cmath>

namespace Kova {

void BallSparks::Update(bool active)
{
    sparkLife = SparkLife;
    for (Spark& spark : sparks)
        --spark.life;
    std::erase_if(sparks, [](const Spark& spark) { return spark.life <= 0; });
    if (active && CRand() % 10 == 0 && static_cast<int>(sparks.size()) < MaxSparks) {
        Spark spark;
        spark.angle = static_cast<float>(CRand()) / CRAND_MAX * 2.0f * 3.1415927f;
        spark.life = sparkLife;
        if (CRand() % 2 == 0)
            spark.angle = -spark.angle;
        sparks.push_back(spark);
    }
}

void BallSparks::Draw(Graphics& g, int x, int y)
{
    Image* image = Res::IMAGE_LIGHTNING_BALLSPARK;
    if (image == nullptr || sparks.empty())
        return;
    const int cels = std::max(image->celColumns, 1);
    const int ticksPerCel = (SparkLife + cels - 1) / cels;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 200));
    for (const Spark& spark : sparks) {
        // A new spark's life would name the cel past the last one.
        int cel = std::clamp(spark.life / ticksPerCel, 0, cels - 1);
        if (spark.angle < 0)
            cel = cels - 1 - cel;
        Transform transform;
        transform.Scale(scale, scale);
        transform.Rotate(std::fabs(spark.angle));
        g.DrawImageTransformSrc(image, transform, image->GetCelRect(cel), static_cast<float>(x), static_cast<float>(y));
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColorizeImages(false);
    g.SetColor(Color(255, 255, 255));
}

} // namespace Kova
