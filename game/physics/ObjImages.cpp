#include "game/physics/ObjImages.h"

namespace Kova {

namespace {

ObjImages* gObjImages = nullptr;

} // namespace

ObjImages* GetObjImages()
{
    return gObjImages;
}

void SetObjImages(ObjImages* images)
{
    gObjImages = images;
}

} // namespace Kova
