#pragma once
// The look of a hole: its image with a fever bucket's images and glow above
// it, or without images a framed ellipse or rectangle with its score.

#include "game/looks/PlainLook.h"

#include <cstdint>

namespace Kova {

class Hole;

class HoleLook final : public PlainLook {
public:
    void Draw(Graphics& g, PhysObj& object) const override;
    void DrawOutline(Graphics& g, PhysObj& object) const override;

    // The hole without images: an ellipse or a framed rectangle (colours
    // swapped while lit) with the score on it.
    static void DrawSolid(Graphics& g, const Hole& hole, std::uint32_t outlineColor, std::uint32_t fillColor);
};

} // namespace Kova
