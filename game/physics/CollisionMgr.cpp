#include "game/physics/CollisionMgr.h"

#include "game/physics/Ball.h"
#include "game/physics/Hole.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace Kova {

namespace {

bool IsMovingBall(const PhysObj& object)
{
    return object.mShapeKind == ShapeKindMovingBall;
}

Ball& AsBall(PhysObj& object)
{
    assert(IsMovingBall(object) && dynamic_cast<Ball*>(&object));
    return static_cast<Ball&>(object);
}

const Ball& AsBall(const PhysObj& object)
{
    assert(IsMovingBall(object) && dynamic_cast<const Ball*>(&object));
    return static_cast<const Ball&>(object);
}

// The kinds half of the pair rule: one is a moving ball, and two moving balls
// both collide with balls. An object never pairs with itself (a box of no
// width has its own start and end trading places on every sort).
bool KindsAllowPair(const PhysObj& a, const PhysObj& b)
{
    if (&a == &b)
        return false;
    const bool aBall = IsMovingBall(a);
    const bool bBall = IsMovingBall(b);
    if (aBall && bBall)
        return AsBall(a).mCollidesWithBalls && AsBall(b).mCollidesWithBalls;
    return aBall || bBall;
}

// The pairing classes of the sort keys: KindsAllowPair for two different
// objects, by class alone.
constexpr std::uint32_t ClassObject = 0;
constexpr std::uint32_t ClassGhostBall = 1; // a moving ball that does not collide with balls
constexpr std::uint32_t ClassBall = 2;
constexpr bool ClassesPair[3][3] = {{false, true, true}, {true, false, false}, {true, false, true}};

constexpr std::uint32_t TagStart = 1;
constexpr std::uint32_t TagClassMask = 6;
constexpr std::uint32_t TagKindMask = 7;
constexpr unsigned TagIndexShift = 3;

std::uint32_t ClassOf(const PhysObj& object)
{
    if (!IsMovingBall(object))
        return ClassObject;
    return AsBall(object).mCollidesWithBalls ? ClassBall : ClassGhostBall;
}

// Bit (class << 1 | isStart) of the passed entry is set when passing it makes
// an event for an entry of this tag: a start and an end whose classes pair.
constexpr std::array<unsigned, 8> MakeEventMasks()
{
    std::array<unsigned, 8> masks{};
    for (std::uint32_t tag = 0; tag < 6; ++tag)
        for (std::uint32_t passed = 0; passed < 6; ++passed)
            if ((tag & TagStart) != (passed & TagStart) && ClassesPair[tag >> 1][passed >> 1])
                masks[tag] |= 1u << passed;
    return masks;
}

constexpr std::array<unsigned, 8> EventMasks = MakeEventMasks();

unsigned EventMask(std::uint32_t tag)
{
    return EventMasks[tag & TagKindMask];
}

} // namespace

CollisionPair CollisionMgr::OrderedPair(PhysObj* a, PhysObj* b)
{
    const bool aBall = IsMovingBall(*a);
    const bool bBall = IsMovingBall(*b);
    if (aBall && bBall)
        return a->mSerial <= b->mSerial ? CollisionPair{a, b} : CollisionPair{b, a};
    return aBall ? CollisionPair{a, b} : CollisionPair{b, a};
}

namespace {

bool BoxInside(const PhysObj& object, float left, float top, float right, float bottom)
{
    return object.mLeft >= left && object.mRight <= right && object.mTop >= top && object.mBottom <= bottom;
}

bool BoxTouches(const PhysObj& object, float left, float top, float right, float bottom)
{
    return object.mLeft <= right && left <= object.mRight && object.mTop <= bottom && top <= object.mBottom;
}

bool HasRunningMover(const PhysObj& object)
{
    return object.mMover && object.mMoving;
}

} // namespace

bool CollisionPairOrder::operator()(const CollisionPair& a, const CollisionPair& b) const
{
    if (a.first->mSerial != b.first->mSerial)
        return a.first->mSerial < b.first->mSerial;
    if (a.second->mShapeKind != b.second->mShapeKind)
        return a.second->mShapeKind < b.second->mShapeKind;
    return a.second->mSerial < b.second->mSerial;
}

CollisionMgr::CollisionMgr(BroadPhase broadPhase) : mPairCursor(mPairs.end()), mBroadPhase(broadPhase)
{
    ForgetNearList();
}

CollisionMgr::~CollisionMgr() = default;

void CollisionMgr::Clear()
{
    mPairs.clear();
    mPairCursor = mPairs.end();
    mCursorMoved = false;
    mHandledBall = nullptr;
    mGathered.clear();
    mXEnds.clear();
    mYEnds.clear();
    mXApart = {};
    mYApart = {};
    // The near list can only hold objects that are no longer registered (and
    // may be gone): the next look-ahead gathers again.
    ForgetNearList();
}

void CollisionMgr::ForgetNearList()
{
    mNearObjects.clear();
    mNearLeft = mNearTop = 0;
    mNearRight = mNearBottom = -1;
}

bool CollisionMgr::CanPair(const PhysObj& a, const PhysObj& b)
{
    return KindsAllowPair(a, b) && BoundsOverlap(a, b);
}

bool CollisionMgr::IsRegistered(const PhysObj& object) const
{
    return std::any_of(mXEnds.begin(), mXEnds.end(), [&](const AxisEnd& end) { return end.object == &object; }) ||
           std::any_of(mXApart.ghosts.begin(), mXApart.ghosts.end(),
                       [&](const GhostEnd& end) { return end.object == &object; });
}

void CollisionMgr::AddObject(PhysObj* object)
{
    assert(object && !IsRegistered(*object));
    for (const AxisEnd& end : mXEnds)
        if (end.isStart && CanPair(*object, *end.object))
            InsertPair(object, end.object);
    for (const GhostEnd& end : mXApart.ghosts)
        if (end.isStart && CanPair(*object, *end.object))
            InsertPair(object, end.object);
    InsertEndpoints(object, &object->mLeft, &object->mRight, mXEnds);
    InsertEndpoints(object, &object->mTop, &object->mBottom, mYEnds);
}

void CollisionMgr::InsertEndpoints(PhysObj* object, const float* low, const float* high, std::vector<AxisEnd>& list)
{
    if (ApartAxis* apart = ApartOf(list); apart && apart->split) {
        InsertEndpointsApart(object, low, high, list, *apart);
        return;
    }
    for (const AxisEnd entry : {AxisEnd{object, low, true}, AxisEnd{object, high, false}}) {
        const auto at = std::lower_bound(list.begin(), list.end(), *entry.value,
                                         [](const AxisEnd& e, float value) { return *e.value < value; });
        list.insert(at, entry);
    }
}

void CollisionMgr::InsertEndpointsApart(PhysObj* object, const float* low, const float* high,
                                        std::vector<AxisEnd>& list, ApartAxis& apart)
{
    // Where the search of the sorted one list would put each entry: in front
    // of every entry of its coordinate or beyond.
    const bool ghost = ClassOf(*object) == ClassGhostBall;
    for (const AxisEnd entry : {AxisEnd{object, low, true}, AxisEnd{object, high, false}}) {
        const float value = *entry.value;
        const auto at = std::lower_bound(list.begin(), list.end(), value,
                                         [](const AxisEnd& e, float v) { return *e.value < v; });
        const auto gap = static_cast<std::uint32_t>(at - list.begin());
        if (ghost) {
            apart.ghosts.push_back({object, entry.value, gap, entry.isStart});
            continue;
        }
        list.insert(at, entry);
        for (GhostEnd& other : apart.ghosts)
            if (other.gap > gap || (other.gap == gap && *other.value >= value))
                ++other.gap;
    }
}

void CollisionMgr::RemoveEndpoints(const PhysObj* object, std::vector<AxisEnd>& list)
{
    if (ApartAxis* apart = ApartOf(list); apart && apart->split) {
        std::erase_if(apart->ghosts, [object](const GhostEnd& end) { return end.object == object; });
        for (std::size_t k = list.size(); k > 0; --k) {
            if (list[k - 1].object != object)
                continue;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k - 1));
            for (GhostEnd& ghost : apart->ghosts)
                if (ghost.gap >= k)
                    --ghost.gap;
        }
        return;
    }
    std::erase_if(list, [object](const AxisEnd& end) { return end.object == object; });
}

void CollisionMgr::RemoveObject(PhysObj* object)
{
    RemoveEndpoints(object, mXEnds);
    RemoveEndpoints(object, mYEnds);
    for (auto it = mPairs.begin(); it != mPairs.end();)
        it = it->first == object || it->second == object ? ErasePairAt(it) : std::next(it);
    // Nothing keeps a pointer to an object that may die once unregistered.
    std::erase(mGathered, object);
    std::erase(mNearObjects, object);
    if (mHandledBall == object)
        mHandledBall = nullptr;
}

void CollisionMgr::InsertPair(PhysObj* a, PhysObj* b)
{
    if (mSparePairs.empty()) {
        mPairs.insert(OrderedPair(a, b));
        return;
    }
    CollisionPairSet::node_type node = std::move(mSparePairs.back());
    mSparePairs.pop_back();
    node.value() = OrderedPair(a, b);
    CollisionPairSet::insert_return_type result = mPairs.insert(std::move(node));
    if (!result.inserted)
        mSparePairs.push_back(std::move(result.node));
}

void CollisionMgr::ErasePair(PhysObj* a, PhysObj* b)
{
    const auto it = mPairs.find(OrderedPair(a, b));
    if (it != mPairs.end())
        ErasePairAt(it);
}

CollisionPairSet::iterator CollisionMgr::ErasePairAt(CollisionPairSet::iterator it)
{
    if (mWalking && it == mPairCursor) {
        mPairCursor = std::next(mPairCursor);
        mCursorMoved = true;
    }
    const auto next = std::next(it);
    mSparePairs.push_back(mPairs.extract(it));
    return next;
}

void CollisionMgr::SortAxis(std::vector<AxisEnd>& list)
{
    if (ApartAxis* apart = ApartOf(list)) {
        if (!apart->decided) {
            apart->decided = true;
            apart->split = SplitsApart(list);
            if (apart->split)
                SplitList(list, *apart);
        }
        if (apart->split) {
            SortAxisApart(list, *apart);
            return;
        }
    }
    // The coordinates do not change while the list is sorted: comparing a
    // copy of them side by side is the same sort without chasing pointers.
    std::vector<float>& values = mSortValues;
    values.resize(list.size());
    for (std::size_t k = 0; k < list.size(); ++k)
        values[k] = *list[k].value;

    const auto at = [](auto& v, std::size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
    for (std::size_t i = 1; i < list.size(); ++i) {
        const float value = values[i];
        // Equal values trade places too, so a start and an end that meet
        // exactly add and drop their pair on alternate sorts; a run of equal
        // values turns round on every sort.
        if (value == values[i - 1]) {
            std::size_t start = i - 1;
            while (start > 0 && value == values[start - 1])
                --start;
            std::size_t end = i + 1;
            while (end < list.size() && values[end] == value)
                ++end;
            // Each entry of the run passes all the earlier ones. No pair
            // changes when no moving ball is among them (the aligned edges of
            // a row of pegs) or when all are starts or all ends (balls that
            // share a path, as the search's candidates at an angle limit), so
            // the run turns round at once.
            const auto ends = [](const AxisEnd& e) { return !e.isStart; };
            const std::size_t endCount =
                static_cast<std::size_t>(std::count_if(at(list, start), at(list, end), ends));
            if (endCount == 0 || endCount == end - start ||
                std::none_of(at(list, start), at(list, end),
                             [](const AxisEnd& e) { return IsMovingBall(*e.object); })) {
                // The later entries reversed, in front of the earlier ones in their order.
                std::reverse(at(list, start), at(list, end));
                std::reverse(at(list, start + (end - i)), at(list, end));
                i = end - 1;
                continue;
            }
        }
        std::size_t to = i;
        while (to > 0 && value <= values[to - 1])
            --to;
        if (to == i)
            continue;
        // Entry i passes every entry from i - 1 down to `to`, nearest first.
        const AxisEnd moving = list[i];
        for (std::size_t j = i; j > to; --j) {
            const AxisEnd& passed = list[j - 1];
            if (moving.isStart == passed.isStart || !KindsAllowPair(*moving.object, *passed.object))
                continue;
            if (passed.isStart)
                ErasePair(moving.object, passed.object);
            else if (BoundsOverlap(*moving.object, *passed.object))
                InsertPair(moving.object, passed.object);
        }
        std::move_backward(at(list, to), at(list, i), at(list, i + 1));
        list[to] = moving;
        std::move_backward(at(values, to), at(values, i), at(values, i + 1));
        values[to] = value;
    }
}

bool CollisionMgr::SortKeys(std::vector<SortKey>& keys, const std::vector<AxisEnd>& list)
{
    const std::size_t n = keys.size();
    bool moved = false;
    const auto at = [&keys](std::size_t k) { return keys.begin() + static_cast<std::ptrdiff_t>(k); };
    for (std::size_t i = 1; i < n; ++i) {
        const float value = keys[i].value;
        // Equal values trade places too, so a start and an end that meet
        // exactly add and drop their pair on alternate sorts; a run of equal
        // values turns round on every sort.
        if (value == keys[i - 1].value) {
            std::size_t start = i - 1;
            while (start > 0 && value == keys[start - 1].value)
                --start;
            std::size_t end = i + 1;
            while (end < n && keys[end].value == value)
                ++end;
            // Each entry of the run passes all the earlier ones. No pair
            // changes when no moving ball is among them (the aligned edges of
            // a row of pegs) or when all are starts or all ends (balls that
            // share a path, as the search's candidates at an angle limit), so
            // the run turns round at once.
            std::size_t endCount = 0;
            bool anyBall = false;
            for (std::size_t k = start; k < end; ++k) {
                endCount += (keys[k].tag & TagStart) ? 0 : 1;
                anyBall = anyBall || (keys[k].tag & TagClassMask) != 0;
            }
            if (endCount == 0 || endCount == end - start || !anyBall) {
                // The later entries reversed, in front of the earlier ones in their order.
                std::reverse(at(start), at(end));
                std::reverse(at(start + (end - i)), at(end));
                moved = true;
                i = end - 1;
                continue;
            }
        }
        std::size_t to = i;
        while (to > 0 && value <= keys[to - 1].value)
            --to;
        if (to == i)
            continue;
        // Entry i passes every entry from i - 1 down to `to`, nearest first.
        const SortKey moving = keys[i];
        const unsigned events = EventMask(moving.tag);
        for (std::size_t j = i; j > to; --j) {
            const std::uint32_t passed = keys[j - 1].tag;
            if (!(events >> (passed & TagKindMask) & 1u))
                continue;
            PhysObj* movingObject = list[moving.tag >> TagIndexShift].object;
            PhysObj* passedObject = list[passed >> TagIndexShift].object;
            // Of two balls that collide with balls, the same ball's own start and end.
            if (movingObject == passedObject)
                continue;
            if (passed & TagStart)
                ErasePair(movingObject, passedObject);
            else if (BoundsOverlap(*movingObject, *passedObject))
                InsertPair(movingObject, passedObject);
        }
        std::move_backward(at(to), at(i), at(i + 1));
        keys[to] = moving;
        moved = true;
    }
    return moved;
}

CollisionMgr::ApartAxis* CollisionMgr::ApartOf(const std::vector<AxisEnd>& list)
{
    if (mBroadPhase != BroadPhase::SweepAndPruneApart)
        return nullptr;
    if (&list == &mXEnds)
        return &mXApart;
    if (&list == &mYEnds)
        return &mYApart;
    return nullptr;
}

bool CollisionMgr::SplitsApart(const std::vector<AxisEnd>& list) const
{
    // Few pass-through balls are sorted faster in the one list.
    std::size_t ghosts = 0;
    for (const AxisEnd& end : list)
        ghosts += ClassOf(*end.object) == ClassGhostBall ? 1 : 0;
    return ghosts >= ApartMinEnds;
}

void CollisionMgr::SplitList(std::vector<AxisEnd>& list, ApartAxis& apart)
{
    // Until then the list is the one list, as objects joined it.
    std::size_t kept = 0;
    for (const AxisEnd& end : list) {
        if (ClassOf(*end.object) == ClassGhostBall)
            apart.ghosts.push_back({end.object, end.value, static_cast<std::uint32_t>(kept), end.isStart});
        else
            list[kept++] = end;
    }
    list.resize(kept);
}

// The sort of SweepAndPruneApart. The pair of two entries changes only when
// the two trade places, and which way they end up depends on them alone
// (sorted by coordinate, equal ones in reverse of their order before): so the
// other entries are sorted among themselves as above, and each entry of a
// pass-through ball finds the others' entries it traded places with from its
// gap before and after. Of one ball and one object, the crossings of the
// ball's start with the object's end and of its end with the object's start
// act in the order the one-list sort meets them: by the later entry's place
// before the sort (a ball's start before its end: a ball has width).
void CollisionMgr::SortAxisApart(std::vector<AxisEnd>& list, ApartAxis& apart)
{
    std::vector<GhostEnd>& ghosts = apart.ghosts;
    const std::size_t m = list.size();
    std::vector<SortKey>& keys = mSortKeys;
    keys.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const AxisEnd& end = list[k];
        keys[k] = {*end.value, static_cast<std::uint32_t>(k) << TagIndexShift | ClassOf(*end.object) << 1 |
                                   (end.isStart ? 1u : 0u)};
    }
    const bool othersMoved = SortKeys(keys, list);

    if (!ghosts.empty()) {
        // The others' places before the sort, by place after it, and the
        // least of them from each place on, the greatest up to each place.
        std::vector<std::uint32_t>& suffixMin = mSuffixMin;
        std::vector<std::uint32_t>& prefixMax = mPrefixMax;
        suffixMin.resize(m + 1);
        prefixMax.resize(m);
        const auto rank = [&keys](std::size_t j) { return keys[j].tag >> TagIndexShift; };
        for (std::size_t j = 0; j < m; ++j)
            prefixMax[j] = j > 0 ? std::max(prefixMax[j - 1], rank(j)) : rank(j);
        suffixMin[m] = ~std::uint32_t{0};
        for (std::size_t j = m; j > 0; --j)
            suffixMin[j - 1] = std::min(suffixMin[j], rank(j - 1));

        std::vector<GhostEvent>& events = mGhostEvents;
        events.clear();
        for (GhostEnd& ghost : ghosts) {
            const float value = *ghost.value;
            const std::uint32_t gap = ghost.gap;
            // Whether the other at place j ends up in front of the ghost
            // entry: true for a run of places, then false.
            const auto inFront = [&](std::size_t j) {
                return keys[j].value < value || (keys[j].value == value && rank(j) >= gap);
            };
            std::size_t place = std::min<std::size_t>(gap, m);
            while (place > 0 && !inFront(place - 1))
                --place;
            while (place < m && inFront(place))
                ++place;
            // Places in the one list before the sort: a ghost entry stands in
            // front of the other at its gap's place, its start before its end.
            const std::uint32_t ghostTime = gap * 3 + (ghost.isStart ? 0 : 1);
            const auto crossed = [&](std::size_t j, bool ghostInFront) {
                const std::uint32_t tag = keys[j].tag;
                if ((tag & TagClassMask) != ClassObject << 1 || ((tag & TagStart) != 0) == ghost.isStart)
                    return;
                const std::uint32_t other = tag >> TagIndexShift;
                // The start now in front of the end adds the pair (if the
                // boxes touch), the end in front of the start drops it.
                events.push_back({std::max(other * 3 + 2, ghostTime), ghost.object, list[other].object,
                                  ghostInFront == ghost.isStart});
            };
            for (std::size_t j = place; j < m && suffixMin[j] < gap; ++j)
                if (rank(j) < gap)
                    crossed(j, true);
            for (std::size_t j = place; j > 0 && prefixMax[j - 1] >= gap; --j)
                if (rank(j - 1) >= gap)
                    crossed(j - 1, false);
            ghost.gap = static_cast<std::uint32_t>(place);
        }
        // Events at one time are of different pairs: their order does not matter.
        std::sort(events.begin(), events.end(),
                  [](const GhostEvent& a, const GhostEvent& b) { return a.time < b.time; });
        for (const GhostEvent& event : events) {
            if (!event.adds)
                ErasePair(event.ghost, event.other);
            else if (BoundsOverlap(*event.ghost, *event.other))
                InsertPair(event.ghost, event.other);
        }
    }

    if (!othersMoved)
        return;
    std::vector<AxisEnd>& sorted = mSortedEnds;
    sorted.resize(m);
    for (std::size_t k = 0; k < m; ++k)
        sorted[k] = list[keys[k].tag >> TagIndexShift];
    list.swap(sorted);
}

void CollisionMgr::SweepHandledBall()
{
    if (mHandledBall)
        Ball::SweepBall(*mHandledBall, mGathered, nullptr, this);
    mGathered.clear();
}

void CollisionMgr::PairAllAgain()
{
    while (!mPairs.empty())
        ErasePairAt(mPairs.begin());
    for (const AxisEnd& ball : mXEnds) {
        if (!ball.isStart || !IsMovingBall(*ball.object))
            continue;
        for (const AxisEnd& other : mXEnds)
            if (other.isStart && CanPair(*ball.object, *other.object))
                InsertPair(ball.object, other.object);
    }
}

void CollisionMgr::Update()
{
    mGathered.clear();
    mContacts.clear();

    if (mBroadPhase == BroadPhase::AllPairs) {
        PairAllAgain();
    } else {
        SortAxis(mXEnds);
        SortAxis(mYEnds);
    }

    mHandledBall = nullptr;
    mWalking = true;
    mCursorMoved = false;
    for (mPairCursor = mPairs.begin(); mPairCursor != mPairs.end();) {
        const CollisionPair pair = *mPairCursor;
        Ball& ball = AsBall(*pair.first);
        if (&ball != mHandledBall) {
            SweepHandledBall();
            mHandledBall = &ball;
        }
        if (ball.CanCollideWith(*pair.second)) {
            switch (pair.second->mShapeKind) {
            case ShapeKindHole:
                Hole::CaptureTest(static_cast<Hole&>(*pair.second), ball, this);
                break;
            case ShapeKindMovingBall:
                Ball::CollideBalls(AsBall(*pair.second), ball, this);
                break;
            case ShapeKindStaticCircle:
            case ShapeKindLine:
            case ShapeKindPolygon:
                mGathered.push_back(pair.second);
                break;
            default:
                break;
            }
        }
        if (mCursorMoved)
            mCursorMoved = false;
        else
            ++mPairCursor;
    }
    SweepHandledBall();
    mHandledBall = nullptr;
    mWalking = false;
    mPairCursor = mPairs.end();
}

void CollisionMgr::OnContact(PhysObj& a, PhysObj& b)
{
    if (IsMovingBall(a))
        mContacts.push_back({RefPtr<Ball>(&AsBall(a)), RefPtr<PhysObj>(&b)});
    else if (IsMovingBall(b))
        mContacts.push_back({RefPtr<Ball>(&AsBall(b)), RefPtr<PhysObj>(&a)});
}

void CollisionMgr::GatherNearby(const Ball& ball)
{
    mNearLeft = ball.mLeft - NearMargin;
    mNearRight = ball.mRight + NearMargin;
    mNearTop = ball.mTop - NearMargin;
    mNearBottom = ball.mBottom + NearMargin;
    mNearObjects.clear();
    for (const AxisEnd& end : mXEnds) {
        if (end.isStart)
            continue;
        PhysObj* object = end.object;
        if (mSkipPegs && object->mPegInfo)
            continue;
        if (BoxTouches(*object, mNearLeft, mNearTop, mNearRight, mNearBottom))
            mNearObjects.push_back(object);
    }
    for (const GhostEnd& end : mXApart.ghosts)
        if (!end.isStart && BoxTouches(*end.object, mNearLeft, mNearTop, mNearRight, mNearBottom))
            mNearObjects.push_back(end.object);
}

bool CollisionMgr::CollideTestBall(Ball& ball, Vector2* out, ContactListener* listener)
{
    mGathered.clear();
    if (!BoxInside(ball, mNearLeft, mNearTop, mNearRight, mNearBottom))
        GatherNearby(ball);

    bool result = false;
    // Candidates in the order the pairs of a registered ball would have (the
    // gathered list itself, cleared above: its buffer stays between calls).
    std::vector<PhysObj*>& candidates = mGathered;
    for (PhysObj* object : mNearObjects) {
        if (!object->mCollidable || !BoundsOverlap(*object, ball))
            continue;
        switch (object->mShapeKind) {
        case ShapeKindHole: {
            Hole& hole = static_cast<Hole&>(*object);
            if (!hole.mLinked || !Hole::CaptureTest(hole, ball, listener))
                break;
            mTestBallCaptured = true;
            ball.HoldIn(hole.mLinked.Get(), 0);
            if (HasRunningMover(hole) || HasRunningMover(*hole.mLinked)) {
                result = true;
                if (out)
                    ball.GetCenter(*out);
            }
            break;
        }
        case ShapeKindStaticCircle:
        case ShapeKindLine:
        case ShapeKindPolygon:
            candidates.push_back(object);
            break;
        default:
            break;
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const PhysObj* a, const PhysObj* b) {
        if (a->mShapeKind != b->mShapeKind)
            return a->mShapeKind < b->mShapeKind;
        return a->mSerial < b->mSerial;
    });
    if (!mGathered.empty() && Ball::SweepBall(ball, mGathered, out, listener))
        result = true;
    if (!ball.mAdvanced)
        ball.MoveByVelocity();
    return result;
}

} // namespace Kova
