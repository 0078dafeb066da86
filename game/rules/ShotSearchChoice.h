#pragma once
// What the shot search decided in one of its updates. The search only reads
// the rules; the rules apply its choice once the update has returned.

namespace Kova {

struct ShotSearchChoice {
    // The launcher turned toward the choice: the rules' aim follows it.
    bool turned = false;
    float aimAngle = 0;
    // The search is done: outside the zen search the computer's shot is cocked.
    bool done = false;
    // The time bomb's planned detonation tick; -1 none.
    int flipAt = -1;
};

} // namespace Kova
