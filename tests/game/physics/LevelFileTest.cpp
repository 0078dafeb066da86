// Level files and the object factory: the framing (version, editor flag,
// count), records of every class, shared objects and their ids, and the
// refusal of newer, short and damaged files.

#include "game/physics/LevelFile.h"

#include "framework/resources/DataSync.h"
#include "game/physics/Ball.h"
#include "game/content/Edition.h"
#include "game/physics/Emitter.h"
#include "game/physics/Line.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian int32s and single bytes, as a level file holds them.
struct ByteBuilder {
    Bytes bytes;
    ByteBuilder& Int(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    ByteBuilder& Byte(std::uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    // The stream of a newly made plain object.
    ByteBuilder& DefaultBody() { return Byte(0xE0).Byte(0).Byte(0).Byte(0x40); }
};

PhysObjList Read(const Bytes& bytes)
{
    return ReadLevelBytes(bytes.data(), bytes.size());
}

// One object of every class in type order, each away from its defaults.
PhysObjList EveryClass()
{
    PhysObjList objects;
    for (int type = PhysObjTypePlain; type <= PhysObjTypeEmitter; ++type) {
        RefPtr<PhysObj> object(CreatePhysObj(type, nullptr));
        object->mId = "object" + std::to_string(type);
        objects.push_back(object);
    }
    return objects;
}

class LevelFileTest : public ::testing::Test {};

// The purpose a level's framing gives its reading pass.
int PurposeOfReading(const Bytes& bytes)
{
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    sync.SetPurpose(SyncPurposeEditBuffer);
    ReadLevelStream(sync);
    return sync.GetPurpose();
}

TEST_F(LevelFileTest, TheSmallestFilesGiveNoObjectOrOneDefaultObject)
{
    EXPECT_TRUE(Read(ByteBuilder().Int(82).Byte(0).Int(0).bytes).empty());
    EXPECT_TRUE(Read(ByteBuilder().Int(82).Byte(0).Int(-5).bytes).empty()) << "a negative count is no objects";

    const Bytes single = {0x52, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xE0, 0, 0, 0x40};
    const PhysObjList objects = Read(single);
    ASSERT_EQ(objects.size(), 1u);
    const PhysObj& object = *objects[0];
    EXPECT_EQ(object.GetType(), PhysObjTypePlain);
    EXPECT_TRUE(object.mCollidable);
    EXPECT_TRUE(object.mVisible);
    EXPECT_TRUE(object.mMoving);
    EXPECT_TRUE(object.mDrawShadow);
    EXPECT_EQ(object.mOutlineColor, PhysObj::DefaultOutlineColor);
    EXPECT_EQ(object.mId, "");
    EXPECT_EQ(objects[0]->GetRefCount(), 1) << "the list holds the only reference";

    // What it writes is the same file.
    EXPECT_EQ(WriteLevelBytes(objects, false), single);
}

TEST_F(LevelFileTest, TheFactoryMakesEveryClassByItsTypeId)
{
    const struct {
        int type;
        int made;
        int shapeKind;
    } cases[] = {
        {0, PhysObjTypePlain, ShapeKindPlain},       {1, PhysObjTypePlain, ShapeKindPlain},
        {2, PhysObjTypeLine, ShapeKindLine},         {3, PhysObjTypePoly, ShapeKindPolygon},
        {4, PhysObjTypeMovingBall, ShapeKindMovingBall}, {5, PhysObjTypeStaticBall, ShapeKindStaticCircle},
        {6, PhysObjTypeBrick, ShapeKindPolygon},     {7, PhysObjTypeGun, ShapeKindPolygon},
        {8, PhysObjTypeHole, ShapeKindHole},         {9, PhysObjTypeEmitter, ShapeKindEmitter},
        {10, PhysObjTypePlain, ShapeKindPlain},      {-1, PhysObjTypePlain, ShapeKindPlain},
    };
    for (const auto& c : cases) {
        RefPtr<PhysObj> object(CreatePhysObj(c.type, nullptr));
        EXPECT_EQ(object->GetType(), c.made) << c.type;
        EXPECT_EQ(object->mShapeKind, c.shapeKind) << c.type;
    }
    EXPECT_NE(dynamic_cast<Emitter*>(RefPtr<PhysObj>(CreatePhysObj(9, nullptr)).Get()), nullptr);

    // Types 0 and 10 in a file read as plain objects.
    for (int type : {0, 10, 9}) {
        Bytes bytes = ByteBuilder().Int(82).Byte(0).Int(1).Int(1).Int(type).bytes;
        RefPtr<PhysObj> body(CreatePhysObj(type, nullptr));
        const Bytes full = WriteLevelBytes({body}, false);
        bytes.insert(bytes.end(), full.begin() + 17, full.end());
        const PhysObjList objects = Read(bytes);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0]->GetType(), type == 9 ? PhysObjTypeEmitter : PhysObjTypePlain) << type;
    }
}

TEST_F(LevelFileTest, EveryClassRoundTripsInBothKindsOfFile)
{
    for (bool editorFile : {false, true}) {
        const PhysObjList objects = EveryClass();
        const Bytes bytes = WriteLevelBytes(objects, editorFile);
        EXPECT_EQ(bytes[4], editorFile ? 1 : 0);
        const PhysObjList back = Read(bytes);
        EXPECT_EQ(PurposeOfReading(bytes), editorFile ? SyncPurposeLevelFile : SyncPurposeState);
        ASSERT_EQ(back.size(), objects.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i]->GetType(), objects[i]->GetType());
            EXPECT_EQ(back[i]->mId, objects[i]->mId);
        }
        // What was read writes back the same after one more pass (a new brick
        // has not built its outline, so the first writing may differ there).
        const Bytes again = WriteLevelBytes(back, editorFile);
        EXPECT_EQ(WriteLevelBytes(Read(again), editorFile), again);
        EXPECT_EQ(again.size(), bytes.size());
    }
    // Any non-zero flag byte is the editor's.
    Bytes flagged = ByteBuilder().Int(82).Byte(7).Int(0).bytes;
    EXPECT_EQ(PurposeOfReading(flagged), SyncPurposeLevelFile);
}

TEST_F(LevelFileTest, ObjectsReadAreNumberedFromTheGivenCountInTheOrderMade)
{
    const Bytes bytes = WriteLevelBytes(EveryClass(), false);
    RefPtr<SerialCounter> serials(new SerialCounter);
    const PhysObjList back = ReadLevelBytes(bytes.data(), bytes.size(), true, serials.Get());
    int last = 0;
    for (const RefPtr<PhysObj>& object : back) {
        EXPECT_GT(object->mSerial, last) << object->GetType();
        EXPECT_EQ(object->GetSerials(), serials.Get());
        last = object->mSerial;
    }
    // The polygons' edges were made with them and counted too.
    EXPECT_GT(last, static_cast<int>(back.size()));
    for (const RefPtr<PhysObj>& object : Read(bytes))
        EXPECT_EQ(object->mSerial, 0) << "read for no one";
}

TEST_F(LevelFileTest, AnObjectMetTwiceIsWrittenOnceAndReadBackShared)
{
    RefPtr<PhysObj> shared(new PhysObj);
    RefPtr<PhysObj> other(new PhysObj);
    shared->EnsureMover();
    other->mMover = shared->mMover; // the second object follows the same path
    const Bytes bytes = WriteLevelBytes({shared, other, shared}, false);

    // The second appearance is the first object's id, 3; the path is id 4
    // and the second object 5.
    ASSERT_GE(bytes.size(), 4u);
    const Bytes tail(bytes.end() - 4, bytes.end());
    EXPECT_EQ(tail, ByteBuilder().Int(3).bytes);
    const Bytes moverRef = ByteBuilder().Int(4).bytes;
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), moverRef.begin(), moverRef.end()), bytes.end());

    const PhysObjList back = Read(bytes);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], back[2]);
    EXPECT_NE(back[0], back[1]);
    ASSERT_TRUE(back[0]->mMover);
    EXPECT_EQ(back[0]->mMover, back[1]->mMover);
    EXPECT_EQ(WriteLevelBytes(back, false), bytes);

    // A reference to an id not met yet, or to a path in place of an object, is damage.
    EXPECT_THROW(Read(ByteBuilder().Int(82).Byte(0).Int(1).Int(3).bytes), DataReaderException);
    EXPECT_THROW(Read(ByteBuilder().Int(82).Byte(0).Int(1).Int(2).bytes), DataReaderException);
    Bytes pathAsObject = WriteLevelBytes({shared}, false);
    pathAsObject[5] = 2;
    pathAsObject.insert(pathAsObject.end(), moverRef.begin(), moverRef.end());
    EXPECT_THROW(Read(pathAsObject), DataReaderException);
    // Empty records are skipped.
    const PhysObjList skipped = Read(ByteBuilder().Int(82).Byte(0).Int(2).Int(0).Int(1).Int(1).DefaultBody().bytes);
    EXPECT_EQ(skipped.size(), 1u);
}

TEST_F(LevelFileTest, NewerVersionsAreRefusedWithTheirMessage)
{
    try {
        Read(ByteBuilder().Int(83).Byte(0).Int(0).bytes);
        FAIL() << "version 83 read";
    } catch (const DataReaderException& e) {
        EXPECT_EQ(e.GetText(), "Save game version is too new.");
    }
    // Older files read by their own version: a version-14 object has three flag bytes.
    const PhysObjList old = Read(ByteBuilder().Int(14).Byte(0).Int(1).Int(1).Int(1).Byte(0xE0).Byte(0).Byte(0).bytes);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_TRUE(old[0]->mDrawShadow);
}

TEST_F(LevelFileTest, ShortAndDamagedFilesThrow)
{
    const Bytes bytes = WriteLevelBytes(EveryClass(), true);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(Read(prefix), DataReaderException) << length;
    }
    // A count far beyond the data ends at the first missing record.
    const Bytes huge = ByteBuilder().Int(82).Byte(0).Int(0x7FFFFFFF).Int(1).Int(1).DefaultBody().bytes;
    EXPECT_THROW(Read(huge), DataReaderException);
}

TEST_F(LevelFileTest, SavesReplaceTheFileWhole)
{
    Kova::Test::TempFolder folder("kova-levelfile");
    const std::string path = folder.File("levels/test.dat");
    const PhysObjList objects = EveryClass();
    ASSERT_TRUE(WriteLevelFile(path, objects, false));
    std::ifstream in(path, std::ios::binary);
    const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, WriteLevelBytes(objects, false));
    EXPECT_EQ(Read(saved).size(), objects.size());

    EXPECT_FALSE(WriteLevelFile(folder / "missing/folder/test.dat", objects, false));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing/folder/test.dat"));
    // Only the saved file is left in the folder: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "levels"),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace Kova
