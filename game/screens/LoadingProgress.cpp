#include "game/screens/LoadingProgress.h"

#include <algorithm>

namespace Kova {

void LoadingProgress::Update(int update, double loadedShare, bool loadingHandled, bool musicLoading)
{
    double target = update <= HoldUpdates ? 0.0 : loadedShare;
    if (loadingHandled)
        target = 1.0;
    else if (target >= 1.0)
        target = BeforeLoadingEnds;
    double cap = (update - HoldUpdates) * TimeCapPerUpdate;
    if (musicLoading)
        cap = std::min(cap, MusicCap);
    const double goal = std::max(std::min(target, cap), 0.0);
    if (mDisplayed < goal)
        mDisplayed = std::min(mDisplayed + Step, goal);
}

int LoadingProgress::GetLitLights() const
{
    return static_cast<int>(mDisplayed * LightCount);
}

} // namespace Kova
