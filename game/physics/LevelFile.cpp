#include "game/physics/LevelFile.h"

#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/physics/Ball.h"
#include "game/physics/Brick.h"
#include "game/content/Edition.h"
#include "game/physics/Emitter.h"
#include "game/physics/Gun.h"
#include "game/physics/Hole.h"
#include "game/physics/Line.h"
#include "game/physics/Poly.h"

namespace Kova {

PhysObj* CreatePhysObj(int type, SerialCounter* serials)
{
    switch (type) {
    case PhysObjTypeLine:
        return new Line(serials);
    case PhysObjTypePoly:
        return new Poly(serials);
    case PhysObjTypeMovingBall:
        return new Ball(false, serials);
    case PhysObjTypeStaticBall:
        return new Ball(true, serials);
    case PhysObjTypeBrick:
        return new Brick(serials);
    case PhysObjTypeGun:
        return new Gun(serials);
    case PhysObjTypeHole:
        return new Hole(serials);
    case PhysObjTypeEmitter:
        return new Emitter(serials);
    default:
        return new PhysObj(serials);
    }
}

void SyncPhysObjRef(DataSync& sync, RefPtr<PhysObj>& object)
{
    SyncFactoryRef<PhysObj>(
        object, sync, [](PhysObj& o) { return o.GetType(); },
        [&sync](int type) { return CreatePhysObj(type, sync.GetSerials()); },
        [](PhysObj& o, DataSync& s) { o.Sync(s); });
}

PhysObjList ReadLevelStream(DataSync& sync)
{
    int version = 0;
    sync.SyncInt32(version);
    if (version > StreamVersion)
        throw DataReaderException("Save game version is too new.");
    sync.SetVersion(version);
    int editorFlag = 0;
    sync.SyncIntAsUInt8(editorFlag);
    sync.SetPurpose(editorFlag != 0 ? SyncPurposeLevelFile : SyncPurposeState);
    PhysObjList objects;
    SyncPhysObjList(sync, objects);
    return objects;
}

void SyncPhysObjRecords(DataSync& sync, PhysObjList& objects)
{
    if (!sync.IsReading()) {
        WritePhysObjRecords(sync, objects);
        return;
    }
    int count = static_cast<int>(objects.size());
    sync.SyncInt32(count);
    // Record by record, reserving nothing: a short stream ends at its first missing record.
    objects.clear();
    for (int i = 0; i < count; ++i) {
        RefPtr<PhysObj> object;
        SyncPhysObjRef(sync, object);
        if (object)
            objects.push_back(std::move(object));
    }
}

void WritePhysObjRecords(DataSync& sync, const PhysObjList& objects)
{
    int count = static_cast<int>(objects.size());
    sync.SyncInt32(count);
    for (const RefPtr<PhysObj>& object : objects) {
        RefPtr<PhysObj> written = object;
        SyncPhysObjRef(sync, written);
    }
}

void SyncPhysObjList(DataSync& sync, PhysObjList& objects)
{
    SyncPhysObjRecords(sync, objects);
    sync.ResolvePointerFixups();
}

PhysObjList ReadLevelBytes(const std::uint8_t* data, std::size_t size, bool buildImages, SerialCounter* serials)
{
    DataSync sync;
    sync.OpenReadMemory(data, size, false);
    sync.SetBuildImages(buildImages);
    sync.SetSerials(serials);
    return ReadLevelStream(sync);
}

void WriteLevelStream(DataSync& sync, const PhysObjList& objects, bool editorFile)
{
    int version = StreamVersion;
    sync.SyncInt32(version);
    sync.SetVersion(version);
    int editorFlag = editorFile ? 1 : 0;
    sync.SyncIntAsUInt8(editorFlag);
    sync.SetPurpose(editorFile ? SyncPurposeLevelFile : SyncPurposeState);
    PhysObjList written = objects;
    SyncPhysObjList(sync, written);
}

std::vector<std::uint8_t> WriteLevelBytes(const PhysObjList& objects, bool editorFile)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(256);
    WriteLevelStream(sync, objects, editorFile);
    writer.FlushBits();
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

bool WriteLevelFile(const std::string& path, const PhysObjList& objects, bool editorFile)
{
    DataWriter writer;
    if (!writer.OpenFile(path))
        return false;
    {
        DataSync sync(writer);
        WriteLevelStream(sync, objects, editorFile);
    }
    writer.Close();
    return !writer.HasWriteError();
}

} // namespace Kova
