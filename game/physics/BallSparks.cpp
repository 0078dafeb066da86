#include "game/physics/BallSparks.h"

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

} // namespace Kova
