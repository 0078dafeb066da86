#pragma once
// The look of an emitter: its live particles (in software only when the
// level asks for it), tinted and turned along their curves; in the editor
// its frame with the particle counts and its target rings.

#include "game/looks/PlainLook.h"

#include <cstdint>

namespace Kova {

class Emitter;

class EmitterLook final : public PlainLook {
public:
    void Draw(Graphics& g, PhysObj& object) const override;
    void DrawOutline(Graphics& g, PhysObj& object) const override;

    // The editor's frame in the colour (0: none) with the live and peak counts.
    static void DrawFrame(Graphics& g, const Emitter& emitter, std::uint32_t color);
};

} // namespace Kova
