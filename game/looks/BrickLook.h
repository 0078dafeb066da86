#pragma once
// The look of a brick: a peg brick draws images it makes itself, the peg
// texture of its kind bent along the outline (one per kind and lit state,
// plus a glow); a brick that is no peg draws as a polygon.

#include "game/looks/PolyLook.h"

namespace Kova {

class Brick;

class BrickLook final : public PolyLook {
public:
    void Draw(Graphics& g, PhysObj& object) const override;
    void DrawShadow(Graphics& g, PhysObj& object) const override;
    bool LoadImage(PhysObj& object) const override;

    // The image of the brick's present kind and state, built when missing;
    // the named image without a peg state.
    static void BuildCurrentImage(Brick& brick);
    // The generated image of one variant, built when it does not exist yet
    // (bent from the peg texture along the outline, edges faded); the first
    // build of a peg variant places the image (mImageDX, mImageDY).
    static void BuildVariantImage(Brick& brick, int index);
    // Builds the variant when needed and draws it on the brick body.
    static void DrawVariant(Graphics& g, Brick& brick, int index);
    // Builds the variant when it is missing; answers its width, 0 without one.
    static int EnsureVariant(Brick& brick, int index);
};

} // namespace Kova
