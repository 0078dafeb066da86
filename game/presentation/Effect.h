#pragma once
// One short-lived visual on the board: a type that selects its look and its
// per-tick step, and a handful of generic fields whose meaning the type fixes.

#include "framework/core/Vector.h"
#include "game/presentation/EffectType.h"
#include "game/presentation/PhysObjLinks.h"

#include <memory>

namespace Kova {

class DataSync;
class EffectBoard;
class EffectMgr;
class Graphics;
class Image;
class MemoryImage;

class Effect {
public:
    // gravity never pushes vy past this
    static constexpr float MaxFallSpeed = 10.0f;

    int layer = 0;      // -1 to 3
    EffectType type = EffectType::None;
    int age = 0;        // negative while waiting
    int life = 0;       // the last tick; 0 = no end of its own
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    float gravity = 0;  // added to vy every tick when above 0
    float angle = 0;
    float spin = 0;
    int param = 0;
    int color = 0;
    int variant = 0;    // 0-255
    int extra = 0;      // 0-255
    bool fullSpeed = false; // runs whole ticks in slow motion too
    std::unique_ptr<MemoryImage> ownedImage; // never copied, never saved
    PhysObjLink link1;
    PhysObjLink link2;
    PhysObjLink link3;

    Effect();
    // Numbers, flags and links; not the owned image.
    Effect(const Effect& other);
    Effect& operator=(const Effect& other);
    virtual ~Effect();

    // Zeroes every number and flag and drops the owned image; the links stay.
    void Reset();

    // One tick; false once the effect has expired. The type's step may add
    // effects to `effects` and follows the balls of its board.
    bool Update(bool slowMotion, EffectMgr& effects);
    // The slow-motion movement of one sub-step; false once expired.
    bool UpdateMotion(float fraction, EffectMgr& effects);
    void Draw(Graphics& g, EffectMgr& effects);
    void Sync(DataSync& sync);

private:
    void CopyFields(const Effect& other);
    // The type's own step, run before the generic motion.
    void RunTypeStep(EffectMgr& effects);
    void StepRibbon(EffectMgr& effects);
    void StepFeverLetter(EffectMgr& effects);
    // A fever letter's sparks, smoke and embers rise from its opaque pixels.
    void AddLetterParticle(EffectMgr& effects, EffectType particleType, Vector2 at);
    // Where a fever letter stands this tick: sliding in, sliding out or flying up.
    Vector2 LetterPosition() const;
    void MoveBy(float fraction);
    // The type's look; the caller keeps the graphics state.
    void DrawType(Graphics& g, EffectBoard* board);
    void DrawLightningBolt(Graphics& g, EffectBoard* board);
    void DrawSpaceLens(Graphics& g, EffectBoard* board);
    void DrawCheer(Graphics& g);
    void DrawCoin(Graphics& g, bool in3D);
    void DrawRingStar(Graphics& g);
    void DrawFeverRay(Graphics& g, bool in3D);
    void DrawRibbon(Graphics& g, bool in3D);
    void DrawFeverLetter(Graphics& g, bool in3D);
    void DrawRainbow(Graphics& g);
    // The application's pre-scaled star of `size` pixels (20, 30 or 40).
    static Image* ScaledStar(int source, int size);
};

} // namespace Kova
