#include "game/screens/LoadingProgress.h"

#include <algorithm>

namespace Kova {

void LoadingProgress::Update(int update, double loadedShare, bool loadingHandled, bool musicLoading)
{
    double target = loadingHandled ? 1.0 : std::min(loadedShare, BeforeLoadingEnds);
    // Held however fast loading is, so that the logos show first.
    if (update <= mHoldUpdates)
        target = 0.0;
    // The time line starts at the same update with or without the partner's logo.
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
