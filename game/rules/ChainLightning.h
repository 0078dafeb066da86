#pragma once
// The chain lightning's peg choice, shared by the real strike and the shot
// search's simulated one: the bolt from a struck peg toward the lightning
// rod's tip and the pegs it takes in rounds of a widening band.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"

#include <list>
#include <vector>

namespace Kova {

class PhysObj;

// The two bolt lines from the struck peg P past either side of the rod's tip
// T, and the band between the perpendiculars through P and far beyond T.
struct BoltGeometry {
    Vector2 p;
    Vector2 d;
    Vector2 a;
    Vector2 b;
    Vector2 e;
    float slope = 0;
    float lengthA = 0;
    float lengthB = 0;
    bool below = false; // the tip lies above P (smaller y)

    BoltGeometry(const Vector2& from, const Vector2& tip);

    // A bolt line of length 0 gives no side and no distance.
    bool HasLines() const { return lengthA > 0 && lengthB > 0; }
    bool InBand(float tx, float ty) const;
    // Signed cross value against one bolt line and the distance from it.
    void Side(const Vector2& line, float lengthSquared, float qx, float qy, float& side, float& dist) const;
};

// An unhit, visible blue, orange, purple or green peg.
bool IsChainable(const PhysObj& peg);
// The peg's centre (a brick: any of its edge centres) lies in the bolt's band.
bool PassesBand(const BoltGeometry& bolt, PhysObj& peg);
// How close to a bolt line the peg is caught.
float CatchRadius(PhysObj& peg);
// How many pegs a band of this width may still add, for bands up to `maxBand`.
int ChainLightningCap(float band, float maxBand);
// The pegs a strike from `origin` toward `tip` takes, nearest to the origin first:
// candidates within `reach` of a bolt line, taken by bands widening up to `reach`.
std::vector<PhysObj*> SelectChainLightningPegs(const std::list<RefPtr<PhysObj>>& pegs, const Vector2& origin,
                                               const Vector2& tip, float reach);

} // namespace Kova
