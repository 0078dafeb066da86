#pragma once
// The rules' peg collections.

#include "framework/core/RefCount.h"
#include "game/physics/PhysObj.h"

#include <list>
#include <set>

namespace Kova {

// Pegs in creation order, so that "the first peg left" is the same every run.
struct PegOrder {
    bool operator()(const RefPtr<PhysObj>& a, const RefPtr<PhysObj>& b) const
    {
        return a->mSerial < b->mSerial;
    }
};
using PegSet = std::set<RefPtr<PhysObj>, PegOrder>;
using PegList = std::list<RefPtr<PhysObj>>;

} // namespace Kova
