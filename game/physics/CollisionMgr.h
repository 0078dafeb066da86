#pragma once
// Pairs every moving ball with the objects its box touches (sweep and prune on
// both axes), runs each pair's narrow phase in one fixed order per sub-step
// and keeps the contacts of the sub-step for the rules. It also steps single
// look-ahead balls that are not registered (aim guide, slow-motion test).

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "game/physics/Ball.h"
#include "game/physics/ContactListener.h"
#include "game/physics/PhysObj.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Kova {

// One contact of the sub-step; holds both objects alive while it exists.
struct BallContact {
    RefPtr<Ball> mBall;
    RefPtr<PhysObj> mObject;
};

// One edge of an object's box on one axis. The value points at the object's
// own coordinate, so the list always reads the live position.
struct AxisEnd {
    PhysObj* object = nullptr;
    const float* value = nullptr;
    bool isStart = false;
};

// The first is always a moving ball.
struct CollisionPair {
    PhysObj* first = nullptr;
    PhysObj* second = nullptr;
};

// By the ball's serial, then the other's shape kind, then its serial: each
// ball meets its holes, then the other balls, then circles, lines, polygons.
struct CollisionPairOrder {
    bool operator()(const CollisionPair& a, const CollisionPair& b) const;
};

using CollisionPairSet = std::set<CollisionPair, CollisionPairOrder>;

class CollisionMgr : public ContactListener {
public:
    // Look-ahead balls gather the objects within this margin of their box.
    static constexpr float NearMargin = 75;

    enum class BroadPhase {
        SweepAndPrune,
        // Every moving ball against every registered object's box, each step:
        // the same pairs without the sweep, the reference the sweep is
        // checked and measured against.
        AllPairs,
        // The same pairs as SweepAndPrune, for a world whose moving balls
        // mostly pass through each other (the search's candidates): from the
        // first sort on, when there are many, the edges of those balls leave
        // the axis lists and are placed among the others' edges only, never
        // sorted among each other. From then on an object joins only while
        // nothing moved since the last sort, and a ball keeps whether it
        // collides with balls.
        SweepAndPruneApart,
    };

    explicit CollisionMgr(BroadPhase broadPhase = BroadPhase::SweepAndPrune);
    ~CollisionMgr();
    CollisionMgr(const CollisionMgr&) = delete;
    CollisionMgr& operator=(const CollisionMgr&) = delete;

    // Forgets every object, pair and gathered neighbour; the contact list stays.
    void Clear();
    void AddObject(PhysObj* object);
    // Safe while Update walks the pairs: the walk goes on with the next pair.
    void RemoveObject(PhysObj* object);
    // Insertion sort of one axis list that adds and drops pairs as edges
    // cross. Code that moves objects outside a step sorts x, then y.
    void SortAxis(std::vector<AxisEnd>& list);
    // One sub-step: sort both axes, then every pair's narrow phase, whose
    // contacts the manager keeps.
    void Update();
    // A contact of the step: kept ball first; one without a moving ball is none.
    void OnContact(PhysObj& a, PhysObj& b) override;

    // Collects the registered objects near a look-ahead ball.
    void GatherNearby(const Ball& ball);
    // One step of a ball that is not registered; true on a contact that the
    // caller should see (a sweep hit, or a capture by a moving linked hole),
    // whose point goes to `out` when given. Its contacts go to the listener,
    // if any (the manager keeps none of them).
    bool CollideTestBall(Ball& ball, Vector2* out, ContactListener* listener = nullptr);

    // Whether the pair rule lets the two objects pair (kinds and both boxes).
    static bool CanPair(const PhysObj& a, const PhysObj& b);
    // The pair of the two in the rule's order: the ball first, of two balls
    // the lower serial.
    static CollisionPair OrderedPair(PhysObj* a, PhysObj* b);
    bool IsRegistered(const PhysObj& object) const;

    bool mTestBallCaptured = false;
    bool mSkipPegs = false;
    std::vector<AxisEnd> mXEnds;
    std::vector<AxisEnd> mYEnds;
    CollisionPairSet mPairs;
    std::vector<PhysObj*> mGathered;
    std::vector<BallContact> mContacts;
    float mNearLeft = 0;
    float mNearRight = 0;
    float mNearTop = 0;
    float mNearBottom = 0;
    std::vector<PhysObj*> mNearObjects;

private:
    void InsertEndpoints(PhysObj* object, const float* low, const float* high, std::vector<AxisEnd>& list);
    struct SortKey;
    // The insertion sort of SortAxis on keys of `list`'s entries, with the
    // pairs it adds and drops; whether any entry moved.
    bool SortKeys(std::vector<SortKey>& keys, const std::vector<AxisEnd>& list);
    struct ApartAxis;
    ApartAxis* ApartOf(const std::vector<AxisEnd>& list);
    // Whether the list's first sort leaves the one list (enough pass-through balls).
    bool SplitsApart(const std::vector<AxisEnd>& list) const;
    void SplitList(std::vector<AxisEnd>& list, ApartAxis& apart);
    static constexpr std::size_t ApartMinEnds = 128;
    void SortAxisApart(std::vector<AxisEnd>& list, ApartAxis& apart);
    void InsertEndpointsApart(PhysObj* object, const float* low, const float* high, std::vector<AxisEnd>& list,
                              ApartAxis& apart);
    void RemoveEndpoints(const PhysObj* object, std::vector<AxisEnd>& list);
    void InsertPair(PhysObj* a, PhysObj* b);
    void ErasePair(PhysObj* a, PhysObj* b);
    CollisionPairSet::iterator ErasePairAt(CollisionPairSet::iterator it);
    void SweepHandledBall();
    void ForgetNearList();
    void PairAllAgain();

    // The walk of Update: the pair under the cursor, whether a removal has
    // already moved the cursor on, and the ball whose pairs are being handled.
    CollisionPairSet::iterator mPairCursor;
    bool mWalking = false;
    bool mCursorMoved = false;
    Ball* mHandledBall = nullptr;
    // Scratch of SortAxis: the keys of the list being sorted (its coordinate,
    // then the entry's index, pairing class and start flag), and the list in
    // the keys' order.
    struct SortKey {
        float value;
        std::uint32_t tag;
    };
    std::vector<SortKey> mSortKeys;
    // The scratch of the one list's sort: its coordinates.
    std::vector<float> mSortValues;
    std::vector<AxisEnd> mSortedEnds;
    // SweepAndPruneApart: from an axis list's first sort on, the entries of
    // the balls that pass through balls leave it for `ghosts`, each with the
    // count of the list's entries in front of it (its gap).
    struct GhostEnd {
        PhysObj* object;
        const float* value;
        std::uint32_t gap;
        bool isStart;
    };
    struct ApartAxis {
        std::vector<GhostEnd> ghosts;
        // Decided at the list's first sort, for as long as it lives.
        bool decided = false;
        bool split = false;
    };
    ApartAxis mXApart;
    ApartAxis mYApart;
    // Scratch of SortAxisApart: a pair such a ball and an object add or drop,
    // at the later entry's place in the one list before the sort.
    struct GhostEvent {
        std::uint32_t time;
        PhysObj* ghost;
        PhysObj* other;
        bool adds;
    };
    std::vector<GhostEvent> mGhostEvents;
    std::vector<std::uint32_t> mSuffixMin;
    std::vector<std::uint32_t> mPrefixMax;
    // Nodes of dropped pairs, taken again by the next pairs: the broad phase
    // makes and drops pairs as a ball moves, and a fresh node each time would
    // allocate.
    std::vector<CollisionPairSet::node_type> mSparePairs;
    BroadPhase mBroadPhase;
};

} // namespace Kova
