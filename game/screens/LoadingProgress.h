#pragma once
// The loading screen's progress: it follows the measured share of the loading
// time that the loaded resources take, held at 0 for the first 250 updates
// (550 while a partner's logo is shown first),
// capped by a time line that reaches 1 after 1,250 updates (0.99 while the
// level music is still read), short of 1 until the main loop has handled the
// end of loading, and it moves at most 0.00126 an update and never back.

namespace Kova {

class LoadingProgress {
public:
    static constexpr int HoldUpdates = 250;
    static constexpr double Step = 0.00126;
    static constexpr double TimeCapPerUpdate = 0.001;
    static constexpr double MusicCap = 0.99;
    static constexpr double BeforeLoadingEnds = 0.9999;
    static constexpr int LightCount = 25;

    explicit LoadingProgress(int holdUpdates = HoldUpdates) : mHoldUpdates(holdUpdates) {}

    // One update of the screen: its update number, the loading time's share
    // of the loaded count, whether the main loop has handled the end of
    // loading, whether the level music is still being read.
    void Update(int update, double loadedShare, bool loadingHandled, bool musicLoading);

    double GetDisplayed() const { return mDisplayed; }
    // trunc(25 x the displayed progress).
    int GetLitLights() const;
    bool IsFull() const { return mDisplayed >= 1.0; }

private:
    int mHoldUpdates;
    double mDisplayed = 0.0;
};

} // namespace Kova
