#pragma once
// The look of a polygon (and of the launcher, drawn as one): its image, tiled,
// partly revealed, flashed or dimmed, or its filled outline; a peg's shadow;
// the editor's outline around its edges and its point handles.

#include "game/looks/PlainLook.h"

#include <cstdint>

namespace Kova {

class Poly;

class PolyLook : public PlainLook {
public:
    void Draw(Graphics& g, PhysObj& object) const override;
    void DrawShadow(Graphics& g, PhysObj& object) const override;
    void DrawOutline(Graphics& g, PhysObj& object) const override;
    void DrawHandles(Graphics& g, PhysObj& object) const override;

    // The outline filled and stroked without the image; colour 0 is none.
    static void DrawShape(Graphics& g, Poly& poly, std::uint32_t fill, std::uint32_t line);

protected:
    ~PolyLook() = default;
};

} // namespace Kova
