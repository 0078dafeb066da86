#pragma once
// The physics objects that effects and floating texts follow, as the
// presentation sees them: shared references, their centres, and their
// reference records in the board's saved state. The board supplies both.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"

namespace Kova {

class DataSync;

using PhysObjLink = RefPtr<RefCount>;

class PhysObjLinks {
public:
    virtual ~PhysObjLinks() = default;
    // The physics-object reference record: an int32 0 for none, 1 followed by
    // the object's type id and its stream, or the id of an object met earlier
    // in the same pass.
    virtual void SyncRef(DataSync& sync, PhysObjLink& link) = 0;
    virtual Vector2 GetCenter(const RefCount& object) const = 0;
};

// The board's; null until it sets one.
void SetPhysObjLinks(PhysObjLinks* links);
PhysObjLinks* GetPhysObjLinks();

// Without the board's links a record can only say "none": reading any other
// record throws DataReaderException, and writing a link is a programming error.
void SyncPhysObjLink(DataSync& sync, PhysObjLink& link);
// The object's centre; (0, 0) without the board's links.
Vector2 GetPhysObjCenter(const RefCount& object);

} // namespace Kova
