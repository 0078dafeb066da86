#pragma once
// The bucket's movers: the free-ball bucket, its cover and the bumper hole
// ride movers whose radius a power widens or narrows toward a target. The
// rules move the real ones and the shot search its copies, one step alike.

#include "framework/core/RefCount.h"

#include <vector>

namespace Kova {

class PhysObj;

// One of the bucket's objects on a mover that runs a path.
bool IsBucketMover(const PhysObj& object);

// Moves the radius of every bucket mover among `objects` toward `target` for
// `n` sub-steps from the sub-step counter `step`: n / 2 units, one more when
// `step` is odd (one sub-step moves one unit on an odd counter). Answers the
// target that remains: 0 once no mover was off it.
int AdvanceBucketMovers(const std::vector<RefPtr<PhysObj>>& objects, int target, int step, int n);

} // namespace Kova
