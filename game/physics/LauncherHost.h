#pragma once
// What a launcher reads of the game it stands in (the board): the phase of
// the shot, which starts and ends its aim guides, the guide's reveal after a
// shot is readied, and the view's zoom, which fades the guide's ribbon. A
// launcher without one computes and draws no guides.

namespace Kova {

class LauncherHost {
public:
    enum class ShotPhase {
        Other,
        Aiming,
        BallInPlay,
        ZenSearch,
    };

    virtual ShotPhase GetShotPhase() const = 0;
    // Sub-steps spent in the phase.
    virtual int GetShotPhaseSteps() const = 0;
    // 0 once the aim guide shows whole; counts down while it is revealed.
    virtual int GetGuideRevealCounter() const = 0;
    // The zen ball is active for this shot.
    virtual bool IsZenThisShot() const = 0;
    // The view's zoom, 0 none to 1 full.
    virtual float GetZoom() const = 0;

protected:
    ~LauncherHost() = default;
};

} // namespace Kova
