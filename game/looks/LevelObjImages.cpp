#include "game/looks/LevelObjImages.h"

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Image.h"
#include "framework/resources/ImageLib.h"
#include "game/looks/BrickLook.h"
#include "game/physics/Brick.h"
#include "game/physics/Emitter.h"
#include "game/physics/PhysObj.h"
#include "game/presentation/ImageMgr.h"

#include <cstdint>
#include <string>

namespace Kova {

namespace {

class LevelObjImagesImpl final : public ObjImages {
public:
    bool LoadImageFile(PhysObj& object) override;
    bool LoadParticleImage(Emitter& emitter) override;
    void BuildBrickImage(Brick& brick) override;
};

bool LevelObjImagesImpl::LoadImageFile(PhysObj& o)
{
    if (o.mImageName.empty())
        return false;
    o.FreeImage();
    const bool hasFolder = o.mImageName.find_first_of("/\\") != std::string::npos;
    // Level data names its images; a folder part must not lead out of the data.
    if (hasFolder && !IsContainedRelativePath(o.mImageName))
        return false;
    const std::string path = hasFolder ? o.mImageName : "images/levels/" + o.mImageName;
    const std::uint32_t savedAlphaColor = ImageLib::gAlphaColor;
    if (FindNoCase(o.mImageName, "shadow") >= 0)
        ImageLib::gAlphaColor = 0;
    bool wasCached = false;
    ImageMgr* imageMgr = GetImageMgr();
    o.mImage = imageMgr != nullptr ? imageMgr->GetImage(path, &wasCached, true) : nullptr;
    o.mImageWasCached = wasCached;
    o.mOwnsImage = false;
    ImageLib::gAlphaColor = savedAlphaColor;
    return o.mImage != nullptr;
}

bool LevelObjImagesImpl::LoadParticleImage(Emitter& o)
{
    const std::string& name = o.mParticleImageName;
    const bool hasFolder = name.find_first_of("/\\") != std::string::npos;
    // The name comes from level data: a folder part must stay inside the data.
    if (hasFolder && !IsContainedRelativePath(name))
        return false;
    ImageMgr* imageMgr = GetImageMgr();
    if (imageMgr == nullptr)
        return false;
    const std::string path = hasFolder ? name : "images/levels/" + name;
    bool wasCached = false;
    o.mParticleImage = imageMgr->GetImage(path, &wasCached, true);
    o.mImageWasCached = wasCached;
    return o.mParticleImage != nullptr;
}

void LevelObjImagesImpl::BuildBrickImage(Brick& brick)
{
    BrickLook::BuildCurrentImage(brick);
}

} // namespace

ObjImages& LevelObjImages()
{
    static LevelObjImagesImpl images;
    return images;
}

} // namespace Kova
