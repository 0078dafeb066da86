#pragma once
// How one kind of level object looks: what the board draws of it in its
// layers, what the level editor draws around it, and its image. One
// implementation per kind, chosen by the object's type (see ObjLooks).

namespace Kova {

class Graphics;
class PhysObj;

class KindLook {
public:
    virtual void Draw(Graphics& g, PhysObj& object) const = 0;
    virtual void DrawShadow(Graphics& g, PhysObj& object) const = 0;
    virtual void DrawPegGlow(Graphics& g, PhysObj& object) const = 0;
    virtual void DrawOutline(Graphics& g, PhysObj& object) const = 0;
    virtual void DrawHandles(Graphics& g, PhysObj& object) const = 0;
    virtual void DrawMoverPath(Graphics& g, PhysObj& object) const = 0;
    // Loads or builds the image the object is drawn with; false without one.
    virtual bool LoadImage(PhysObj& object) const = 0;

protected:
    ~KindLook() = default;
};

} // namespace Kova
