#pragma once
// The look of a peg, drawn for the object that carries the peg state: a
// round peg's cel, a brick peg's variant images, the halo of a lit peg, the
// flower and the pulse of the glow layer.

namespace Kova {

class Ball;
class Graphics;
class PegInfo;
class PhysObj;
class Poly;

// What a brick offers its peg's drawing: its generated variant images, 0-3
// the unlit kinds, 4-7 the lit ones and GlowVariant the halo of a lit peg.
// A brick's look hands it to its peg's drawing.
class BrickPegImages {
public:
    static constexpr int GlowVariant = 8;

    virtual ~BrickPegImages() = default;
    // Draws the variant at the brick's place, through its image offsets.
    virtual void DrawVariant(Graphics& g, int variant) = 0;
    // Builds the variant when it is missing; answers its width, 0 without one.
    virtual int EnsureVariant(int variant) = 0;
};

class PegLook {
public:
    // A round peg: its cel, then the aim hint or the glow as a white overlay,
    // then the sparks. `overlay` marks the overlay's own pass.
    static void DrawCirclePeg(Graphics& g, PegInfo& info, Ball& ball, bool overlay);
    // A brick peg through the brick's variant images (none: no images).
    static void DrawBrickPeg(Graphics& g, PegInfo& info, Poly& brick, BrickPegImages* variants, bool overlay);
    // The coloured halo of a lit peg that is not blue; a brick's through its
    // variant images.
    static void DrawHitHalo(Graphics& g, PegInfo& info, PhysObj& owner, BrickPegImages* variants);
    // The glow layer: the flower and the pulse.
    static void DrawGlow(Graphics& g, PegInfo& info, PhysObj& owner);
    // One pulse cel centred on (x, y); typeIndex is the kind - 1.
    static void DrawPulse(Graphics& g, int t, int typeIndex, float x, float y, int kind);
};

} // namespace Kova
