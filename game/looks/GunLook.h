#pragma once
// The launcher's aim guide: the arc of the next shot up to its first hit
// (revealed over the first steps of aiming), the last shot's arc fading
// behind its ball, and the long guide's ribbon.

namespace Kova {

class Graphics;
class Gun;

class GunLook {
public:
    static void DrawGuide(Graphics& g, Gun& gun, bool show);
};

} // namespace Kova
