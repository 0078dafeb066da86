// The chain lightning's peg choice (see ChainLightning.h).

#include "game/rules/ChainLightning.h"

#include "game/physics/Brick.h"
#include "game/physics/Line.h"
#include "game/physics/PegInfo.h"
#include "game/physics/PhysObj.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Kova {

namespace {

constexpr float BoltSpread = 7.0f;
constexpr float BoltScale = 10.0f;
constexpr float EdgeRadius = 5.0f;

struct LightningCandidate {
    PhysObj* peg = nullptr;
    float radius = 0;
    float side1 = 0;
    float side2 = 0;
    float dist1 = 0;
    float dist2 = 0;
};

struct SelectedPeg {
    PhysObj* peg = nullptr;
    float distanceSquared = 0;
};

bool IsBrick(const PhysObj& peg)
{
    return peg.GetType() == PhysObjTypeBrick;
}

// The middle of each of a brick's edges, in board coordinates.
template <class Visit>
bool AnyEdgeCentre(PhysObj& peg, Visit visit)
{
    Brick& brick = static_cast<Brick&>(peg);
    brick.ApplyTransform();
    for (const RefPtr<Line>& edge : brick.mEdges)
        if (visit(0.5f * (edge->mStartX + edge->mEndX), 0.5f * (edge->mStartY + edge->mEndY)))
            return true;
    return false;
}

// Inside the two bolt lines, or within `reach` of either.
bool Qualifies(const BoltGeometry& bolt, float qx, float qy, float reach)
{
    float side1 = 0;
    float side2 = 0;
    float dist1 = 0;
    float dist2 = 0;
    bolt.Side(bolt.a, bolt.lengthA, qx, qy, side1, dist1);
    bolt.Side(bolt.b, bolt.lengthB, qx, qy, side2, dist2);
    return (side1 > 0 && side2 < 0) || dist1 <= reach || dist2 <= reach;
}

} // namespace

BoltGeometry::BoltGeometry(const Vector2& from, const Vector2& tip)
    : p(from), d{tip.x - from.x, tip.y - from.y}, a{BoltScale * (d.x - BoltSpread), BoltScale * d.y},
      b{BoltScale * (d.x + BoltSpread), BoltScale * d.y}, e{from.x + BoltScale * d.x, from.y + BoltScale * d.y}
{
    if (d.y != 0)
        slope = -d.x / d.y;
    lengthA = a.x * a.x + a.y * a.y;
    lengthB = b.x * b.x + b.y * b.y;
    below = tip.y < from.y;
}

bool BoltGeometry::InBand(float tx, float ty) const
{
    // A tip level with P: the perpendiculars are upright, so compare x alone.
    if (d.y == 0)
        return d.x >= 0 ? tx >= p.x && tx <= e.x : tx <= p.x && tx >= e.x;
    const float l1 = p.y + slope * (tx - p.x);
    const float l2 = e.y + slope * (tx - e.x);
    return below ? ty <= l1 && ty >= l2 : ty >= l1 && ty <= l2;
}

void BoltGeometry::Side(const Vector2& line, float lengthSquared, float qx, float qy, float& side, float& dist) const
{
    side = (line.x * (p.y - qy) - line.y * (p.x - qx)) / lengthSquared;
    dist = std::fabs(side) * std::sqrt(lengthSquared);
}

bool IsChainable(const PhysObj& peg)
{
    const PegInfo* info = peg.mPegInfo.Get();
    return info != nullptr && !info->mHit && peg.mVisible && info->mPegType >= PegTypeBlue &&
           info->mPegType <= PegTypeGreen;
}

bool PassesBand(const BoltGeometry& bolt, PhysObj& peg)
{
    if (!IsBrick(peg))
        return bolt.InBand(peg.GetCenterX(), peg.GetCenterY());
    return AnyEdgeCentre(peg, [&bolt](float x, float y) { return bolt.InBand(x, y); });
}

float CatchRadius(PhysObj& peg)
{
    const bool blue = peg.mPegInfo->mPegType == PegTypeBlue;
    if (!IsBrick(peg))
        return blue ? 10.0f : 12.0f;
    std::array<Vector2, 4> corners;
    float r0 = 0;
    if (static_cast<Brick&>(peg).GetCorners(corners)) {
        const float dx = corners[0].x - peg.GetCenterX();
        const float dy = corners[0].y - peg.GetCenterY();
        r0 = std::sqrt(dx * dx + dy * dy);
    }
    return std::trunc(0.55f * r0 + (blue ? 0.0f : 3.0f));
}

int ChainLightningCap(float band, float maxBand)
{
    const float narrow = 1.0f - band / maxBand;
    return static_cast<int>(std::ceil(std::pow(narrow, 2.5f) * 15.0f + 2.0f));
}

std::vector<PhysObj*> SelectChainLightningPegs(const std::list<RefPtr<PhysObj>>& pegs, const Vector2& origin,
                                               const Vector2& tip, float reach)
{
    const BoltGeometry bolt(origin, tip);
    if (!bolt.HasLines())
        return {};
    std::vector<LightningCandidate> candidates;
    candidates.reserve(pegs.size());
    for (const RefPtr<PhysObj>& other : pegs) {
        if (!IsChainable(*other) || !PassesBand(bolt, *other))
            continue;
        LightningCandidate candidate;
        candidate.peg = other.Get();
        candidate.radius = CatchRadius(*other);
        bolt.Side(bolt.a, bolt.lengthA, other->GetCenterX(), other->GetCenterY(), candidate.side1, candidate.dist1);
        bolt.Side(bolt.b, bolt.lengthB, other->GetCenterX(), other->GetCenterY(), candidate.side2, candidate.dist2);
        if (std::min(candidate.dist1, candidate.dist2) <= candidate.radius + reach)
            candidates.push_back(candidate);
    }

    // Narrow bands first, with a cap that shrinks as the band widens: many pegs close to
    // the bolt are all taken, a few far out only when nothing is near.
    std::vector<SelectedPeg> selected;
    std::size_t cap = std::numeric_limits<std::size_t>::max();
    float band = 0;
    while (true) {
        if (band > 0) {
            const auto newCap = static_cast<std::size_t>(ChainLightningCap(band, reach));
            if (selected.size() >= cap)
                break;
            cap = newCap;
        }
        std::erase_if(candidates, [&](const LightningCandidate& c) {
            const bool near =
                (c.side1 > 0 && c.side2 < 0) || c.dist1 <= c.radius + band || c.dist2 <= c.radius + band;
            if (!near)
                return false;
            if (IsBrick(*c.peg) &&
                !AnyEdgeCentre(*c.peg, [&](float x, float y) { return Qualifies(bolt, x, y, band + EdgeRadius); }))
                return false;
            const float dx = c.peg->GetCenterX() - origin.x;
            const float dy = c.peg->GetCenterY() - origin.y;
            selected.push_back({c.peg, dx * dx + dy * dy});
            return true;
        });
        if (selected.size() > cap)
            break;
        const float widened = band / reach;
        band += widened < 0.25f ? 0.25f : widened < 0.5f ? 0.5f : 1.0f;
        if (band > reach)
            break;
    }
    std::stable_sort(selected.begin(), selected.end(), [](const SelectedPeg& x, const SelectedPeg& y) {
        return x.distanceSquared < y.distanceSquared;
    });
    std::vector<PhysObj*> out;
    out.reserve(selected.size());
    for (const SelectedPeg& s : selected)
        out.push_back(s.peg);
    return out;
}

} // namespace Kova
