// The seam through which the simulation asks for the objects' images: what a
// read, a brick's reshaping and an emitter ask of the installed images, and
// that without them nothing is asked and an emitter emits nothing.

#include "game/physics/ObjImages.h"

#include "framework/resources/DataSync.h"
#include "game/content/Edition.h"
#include "game/physics/Brick.h"
#include "game/physics/Emitter.h"
#include "game/physics/PhysObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kova {
namespace {

class RecordingImages final : public ObjImages {
public:
    bool LoadImageFile(PhysObj& object) override
    {
        named.push_back(object.mImageName);
        return false;
    }
    bool LoadParticleImage(Emitter&) override
    {
        ++particleAsks;
        return false;
    }
    void BuildBrickImage(Brick&) override { ++brickBuilds; }

    std::vector<std::string> named;
    int particleAsks = 0;
    int brickBuilds = 0;
};

std::vector<std::uint8_t> StreamOf(PhysObj& object)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(StreamVersion);
    object.Sync(sync);
    writer.FlushBits();
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

void ReadInto(const std::vector<std::uint8_t>& bytes, PhysObj& object, bool loadImages)
{
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    sync.SetVersion(StreamVersion);
    sync.SetLoadImages(loadImages);
    object.Sync(sync);
}

class ObjImagesTest : public ::testing::Test {
protected:
    ObjImagesTest() { SetObjImages(&images); }
    ~ObjImagesTest() override { SetObjImages(nullptr); }

    RecordingImages images;
};

TEST_F(ObjImagesTest, AReadObjectAsksForItsNamedImageWhenTheReadLoadsImages)
{
    RefPtr<PhysObj> named(new PhysObj);
    named->mImageName = "peg.png";
    const std::vector<std::uint8_t> bytes = StreamOf(*named);
    RefPtr<PhysObj> back(new PhysObj);
    ReadInto(bytes, *back, false);
    EXPECT_TRUE(images.named.empty());
    ReadInto(bytes, *back, true);
    EXPECT_EQ(images.named, std::vector<std::string>{"peg.png"});
    SetObjImages(nullptr);
    ReadInto(bytes, *back, true);
    EXPECT_EQ(images.named.size(), 1u) << "nothing installed, nothing asked";
}

TEST_F(ObjImagesTest, ABrickAsksForItsImageWhenItsOutlineIsBuiltForDrawingOrItsPegChanges)
{
    RefPtr<Brick> brick(new Brick);
    brick->BuildOutline(false);
    EXPECT_EQ(images.brickBuilds, 0);
    brick->BuildOutline();
    EXPECT_EQ(images.brickBuilds, 1);
    brick->SetHasPegInfo(true);
    EXPECT_EQ(images.brickBuilds, 2);
}

TEST_F(ObjImagesTest, AnEmitterWithoutItsParticleImageEmitsNothing)
{
    RefPtr<Emitter> emitter(new Emitter);
    emitter->SetMaxParticles(4);
    EXPECT_EQ(emitter->NewParticle(), nullptr);
    EXPECT_EQ(images.particleAsks, 1);
    SetObjImages(nullptr);
    EXPECT_EQ(emitter->NewParticle(), nullptr);
    EXPECT_EQ(images.particleAsks, 1);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
}

} // namespace
} // namespace Kova
