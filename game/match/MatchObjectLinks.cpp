#include "game/match/MatchObjectLinks.h"

#include "framework/resources/DataSync.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PhysObj.h"
#include "game/presentation/PhysObjLinks.h"

namespace Kova {

namespace {

// Effects and texts that follow a level object save it as an object
// reference of the pass, like every other reference in the state stream.
class MatchObjectLinks final : public PhysObjLinks {
public:
    void SyncRef(DataSync& sync, PhysObjLink& link) override
    {
        RefPtr<PhysObj> object(dynamic_cast<PhysObj*>(link.Get()));
        SyncPhysObjRef(sync, object);
        if (sync.IsReading())
            link = object;
    }
    Vector2 GetCenter(const RefCount& object) const override
    {
        const auto* physObj = dynamic_cast<const PhysObj*>(&object);
        return physObj != nullptr ? Vector2{physObj->GetCenterX(), physObj->GetCenterY()} : Vector2();
    }
};

} // namespace

void InstallMatchObjectLinks()
{
    static MatchObjectLinks links;
    if (GetPhysObjLinks() == nullptr)
        SetPhysObjLinks(&links);
}

} // namespace Kova
