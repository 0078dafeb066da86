#include "game/looks/BallSparksLook.h"

#include "framework/core/Color.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/physics/BallSparks.h"

#include <algorithm>
#include <cmath>

namespace Kova {

void DrawBallSparks(Graphics& g, const BallSparks& sparks, int x, int y)
{
    Image* image = Res::IMAGE_LIGHTNING_BALLSPARK;
    if (image == nullptr || sparks.sparks.empty())
        return;
    const int cels = std::max(image->celColumns, 1);
    const int ticksPerCel = (BallSparks::SparkLife + cels - 1) / cels;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 200));
    for (const BallSparks::Spark& spark : sparks.sparks) {
        // A new spark's life would name the cel past the last one.
        int cel = std::clamp(spark.life / ticksPerCel, 0, cels - 1);
        if (spark.angle < 0)
            cel = cels - 1 - cel;
        Transform transform;
        transform.Scale(sparks.scale, sparks.scale);
        transform.Rotate(std::fabs(spark.angle));
        g.DrawImageTransformSrc(image, transform, image->GetCelRect(cel), static_cast<float>(x), static_cast<float>(y));
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColorizeImages(false);
    g.SetColor(Color(255, 255, 255));
}

} // namespace Kova
