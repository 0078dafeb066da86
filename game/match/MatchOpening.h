#pragma once
// The level's opening and the updates that play nothing: the title card's
// curves (play waits until its entry is a fifth in, the rules until it has
// run, and the rules send it off), and the holds on the start that a story, a
// stage tip or the demonstration put there.

#include "game/content/CurveValue.h"

#include <array>

namespace Kova {

struct MatchOpening {
    static constexpr int TitleCurveCount = 10;
    // The entry's curves, then the exit's: x, y, scale, trail and alpha each.
    static constexpr std::size_t EntryCurves = 0;
    static constexpr std::size_t ExitCurves = 5;

    // What an update does, as the opening allows it.
    enum class Pace {
        // Nothing plays: a hold on the start, or the title card not yet far enough in.
        Held,
        // The demonstration holds after the title card.
        DemoHeld,
        // The match steps.
        Play,
    };

    // The title card's curves from their start.
    void SetUpTitleCurves();
    // The entry's curves at their end, its trail gone.
    void FinishTitleCurves();
    bool IsTitleEntryRunning();

    std::array<CurveValue, TitleCurveCount> titleCurves;
    // The rules sent the title card off.
    bool titleExit = false;
    // Updates that only redraw: a story still on top, a stage tip just answered.
    int startDelay = 0;
    int updateSkip = 0;
    // The demonstration's count-down before it plays on.
    int demoHold = 0;
    int holdTicks = 0;
};

} // namespace Kova
