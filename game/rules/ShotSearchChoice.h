#pragma once
// What the shot search decided in one of its updates. The search only reads
// the rules; the rules apply its choice once the update has returned.

#include <vector>

namespace Kova {

struct ShotSearchChoice {
    // The angles the launcher takes toward the choice, in order (none: it
    // stays): the rules turn it to each at once, and their aim follows the last.
    std::vector<float> turns;
    // The search is done: outside the zen search the computer's shot is cocked.
    bool done = false;
    // The time bomb's planned detonation tick; -1 none.
    int flipAt = -1;
};

} // namespace Kova
