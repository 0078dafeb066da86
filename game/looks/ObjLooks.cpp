#include "game/looks/ObjLooks.h"

#include "game/looks/BallLook.h"
#include "game/looks/BrickLook.h"
#include "game/looks/EmitterLook.h"
#include "game/looks/HoleLook.h"
#include "game/looks/LineLook.h"
#include "game/looks/ObjDrawer.h"
#include "game/looks/PolyLook.h"
#include "game/physics/PhysObj.h"

#include <cassert>

namespace Kova {

namespace {

class PlainObjLook final : public PlainLook {};
class PolyObjLook final : public PolyLook {};

// The look of the object's kind; the launcher draws as the polygon it is.
const KindLook& LookOf(const PhysObj& object)
{
    static const PlainObjLook plain;
    static const BallLook ball;
    static const LineLook line;
    static const PolyObjLook poly;
    static const BrickLook brick;
    static const HoleLook hole;
    static const EmitterLook emitter;
    switch (object.GetType()) {
    case PhysObjTypePlain:
        return plain;
    case PhysObjTypeLine:
        return line;
    case PhysObjTypePoly:
    case PhysObjTypeGun:
        return poly;
    case PhysObjTypeMovingBall:
    case PhysObjTypeStaticBall:
        return ball;
    case PhysObjTypeBrick:
        return brick;
    case PhysObjTypeHole:
        return hole;
    case PhysObjTypeEmitter:
        return emitter;
    }
    assert(!"a level object of no known type");
    return plain;
}

class LevelObjDrawerImpl final : public ObjDrawer {
public:
    void Draw(Graphics& g, PhysObj& object) override { DrawObject(g, object); }
    void DrawShadow(Graphics& g, PhysObj& object) override { DrawObjectShadow(g, object); }
    void DrawPegGlow(Graphics& g, PhysObj& object) override { DrawObjectPegGlow(g, object); }
};

} // namespace

void DrawObject(Graphics& g, PhysObj& object)
{
    LookOf(object).Draw(g, object);
}

void DrawObjectShadow(Graphics& g, PhysObj& object)
{
    LookOf(object).DrawShadow(g, object);
}

void DrawObjectPegGlow(Graphics& g, PhysObj& object)
{
    LookOf(object).DrawPegGlow(g, object);
}

void DrawObjectOutline(Graphics& g, PhysObj& object)
{
    LookOf(object).DrawOutline(g, object);
}

void DrawObjectHandles(Graphics& g, PhysObj& object)
{
    LookOf(object).DrawHandles(g, object);
}

void DrawObjectMoverPath(Graphics& g, PhysObj& object)
{
    LookOf(object).DrawMoverPath(g, object);
}

bool LoadObjectImage(PhysObj& object)
{
    return LookOf(object).LoadImage(object);
}

ObjDrawer& LevelObjDrawer()
{
    static LevelObjDrawerImpl drawer;
    return drawer;
}

} // namespace Kova
