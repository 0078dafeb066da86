#pragma once
// The images the level objects are drawn with, as the simulation needs them
// loaded: a read object takes its named image, an emitter emits only with
// its particle image, and a peg brick's image also places it (its image
// offsets, which the stream carries). The objects' looks implement it; the
// application and the board install it. Without one no object has images.

namespace Kova {

class Brick;
class Emitter;
class PhysObj;

class ObjImages {
public:
    virtual ~ObjImages() = default;
    // The object's named image (mImageName) into mImage; false without one.
    virtual bool LoadImageFile(PhysObj& object) = 0;
    // The emitter's particle image into mParticleImage; false without one.
    virtual bool LoadParticleImage(Emitter& emitter) = 0;
    // The brick's image of its present peg kind and state, built when
    // missing (its named image without a peg state).
    virtual void BuildBrickImage(Brick& brick) = 0;
};

// The installed images; null before the first install.
ObjImages* GetObjImages();
void SetObjImages(ObjImages* images);

} // namespace Kova
