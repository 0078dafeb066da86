#pragma once
// The look of a plain level object, and what every kind starts from: no
// body or shadow of its own, its peg's glow, its box as the editor's outline,
// no handles, its motion path, and its named image.

#include "game/looks/KindLook.h"

namespace Kova {

class PlainLook : public KindLook {
public:
    void Draw(Graphics& g, PhysObj& object) const override;
    void DrawShadow(Graphics& g, PhysObj& object) const override;
    void DrawPegGlow(Graphics& g, PhysObj& object) const override;
    void DrawOutline(Graphics& g, PhysObj& object) const override;
    void DrawHandles(Graphics& g, PhysObj& object) const override;
    void DrawMoverPath(Graphics& g, PhysObj& object) const override;
    bool LoadImage(PhysObj& object) const override;

protected:
    ~PlainLook() = default;
};

} // namespace Kova
