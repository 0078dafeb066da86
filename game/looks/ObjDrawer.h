#pragma once
// What the board draws of each level object in its layers. The board draws
// through one (the level objects' looks, see LevelObjDrawer); its tests put
// a probe in its place.

namespace Kova {

class Graphics;
class PhysObj;

class ObjDrawer {
public:
    virtual void Draw(Graphics& g, PhysObj& object) = 0;
    virtual void DrawShadow(Graphics& g, PhysObj& object) = 0;
    virtual void DrawPegGlow(Graphics& g, PhysObj& object) = 0;

protected:
    ~ObjDrawer() = default;
};

} // namespace Kova
