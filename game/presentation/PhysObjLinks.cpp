#include "game/presentation/PhysObjLinks.h"

#include "framework/resources/DataSync.h"

#include <cassert>

namespace Kova {

namespace {

PhysObjLinks* gLinks = nullptr;

} // namespace

void SetPhysObjLinks(PhysObjLinks* links)
{
    gLinks = links;
}

PhysObjLinks* GetPhysObjLinks()
{
    return gLinks;
}

void SyncPhysObjLink(DataSync& sync, PhysObjLink& link)
{
    if (gLinks != nullptr) {
        gLinks->SyncRef(sync, link);
        return;
    }
    assert(!(sync.IsWriting() && link));
    int id = 0;
    sync.SyncInt32(id);
    if (sync.IsReading() && id != 0)
        throw DataReaderException();
    link = nullptr;
}

Vector2 GetPhysObjCenter(const RefCount& object)
{
    return gLinks != nullptr ? gLinks->GetCenter(object) : Vector2();
}

} // namespace Kova
