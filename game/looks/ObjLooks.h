#pragma once
// The level objects' looks, each call answered by the look of the object's
// kind (chosen by its type): the physics objects hold the state drawn, their
// looks draw it and load their images.

namespace Kova {

class Graphics;
class ObjDrawer;
class PhysObj;

void DrawObject(Graphics& g, PhysObj& object);
void DrawObjectShadow(Graphics& g, PhysObj& object);
// The peg's flower and pulse, above everything else of the level.
void DrawObjectPegGlow(Graphics& g, PhysObj& object);
// The level editor's selection outline, drag handles and motion path.
void DrawObjectOutline(Graphics& g, PhysObj& object);
void DrawObjectHandles(Graphics& g, PhysObj& object);
void DrawObjectMoverPath(Graphics& g, PhysObj& object);
// Loads or builds the image the object is drawn with; false without one.
bool LoadObjectImage(PhysObj& object);

// The three layer draws above as the board's drawer.
ObjDrawer& LevelObjDrawer();

} // namespace Kova
