#include "game/physics/CollisionMgr.h"

#include "game/physics/Ball.h"
#include "game/physics/Hole.h"

#include <algorithm>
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
    return std::any_of(mXEnds.begin(), mXEnds.end(), [&](const AxisEnd& end) { return end.object == &object; });
}

void CollisionMgr::AddObject(PhysObj* object)
{
    assert(object && !IsRegistered(*object));
    for (const AxisEnd& end : mXEnds)
        if (end.isStart && CanPair(*object, *end.object))
            InsertPair(object, end.object);
    InsertEndpoints(object, &object->mLeft, &object->mRight, mXEnds);
    InsertEndpoints(object, &object->mTop, &object->mBottom, mYEnds);
}

void CollisionMgr::InsertEndpoints(PhysObj* object, const float* low, const float* high, std::vector<AxisEnd>& list)
{
    for (const AxisEnd entry : {AxisEnd{object, low, true}, AxisEnd{object, high, false}}) {
        const auto at = std::lower_bound(list.begin(), list.end(), *entry.value,
                                         [](const AxisEnd& e, float value) { return *e.value < value; });
        list.insert(at, entry);
    }
}

void CollisionMgr::RemoveEndpoints(const PhysObj* object, std::vector<AxisEnd>& list)
{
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
