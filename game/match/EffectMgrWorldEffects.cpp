#include "game/match/EffectMgrWorldEffects.h"

#include "framework/core/MersenneTwister.h"
#include "game/presentation/Effect.h"
#include "game/presentation/EffectMgr.h"

namespace Kova {

void EffectMgrWorldEffects::AddSplash(int x, int y)
{
    const int count = 2 + RandomNumber() % 3;
    for (int i = 0; i < count; ++i) {
        const int dx = RandomNumber() % 21 - 10;
        const int dy = RandomNumber() % 21 - 10;
        Effect* bubble = mEffects.AddBubble(static_cast<float>(x + dx), static_cast<float>(y + dy));
        // The bubbles start up to 19 steps apart.
        bubble->age = -(RandomNumber() % 20);
    }
}

} // namespace Kova
