#pragma once
// The look of a ball: a round peg (its peg cel, its image or the default
// rings) with its shadow and halo, or a moving ball with its shadow, its
// bounce swirl, spark rings, fireball or large form, hat and sparks.

#include "game/looks/PlainLook.h"

namespace Kova {

class BallLook final : public PlainLook {
public:
    void Draw(Graphics& g, PhysObj& object) const override;
    void DrawShadow(Graphics& g, PhysObj& object) const override;
};

} // namespace Kova
