#pragma once
// The look of a line: the segment in its outline colour; in the editor a
// band around it and squares on its ends.

#include "game/looks/PlainLook.h"

namespace Kova {

class LineLook final : public PlainLook {
public:
    void Draw(Graphics& g, PhysObj& object) const override;
    void DrawOutline(Graphics& g, PhysObj& object) const override;
    void DrawHandles(Graphics& g, PhysObj& object) const override;
};

} // namespace Kova
