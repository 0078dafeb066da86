#include "game/rules/BucketMovers.h"

#include "game/physics/Mover.h"
#include "game/physics/PhysObj.h"

#include <algorithm>
#include <string>

namespace Kova {

bool IsBucketMover(const PhysObj& object)
{
    const std::string& id = object.mId;
    return (id == "freeballcover" || id == "freeball" || id == "bumperhole") && object.mMover &&
           object.mMover->mPeriod > 0;
}

int AdvanceBucketMovers(const std::vector<RefPtr<PhysObj>>& objects, int target, int step, int n)
{
    const int d = n / 2 + (step & 1);
    if (d <= 0)
        return target;
    bool moved = false;
    for (const RefPtr<PhysObj>& object : objects) {
        if (!IsBucketMover(*object))
            continue;
        Mover& mover = *object->mMover;
        if (mover.mRadius < target)
            mover.mRadius = std::min(mover.mRadius + d, target);
        else if (mover.mRadius > target)
            mover.mRadius = std::max(mover.mRadius - d, target);
        else
            continue;
        moved = true;
    }
    return moved ? target : 0;
}

} // namespace Kova
