#include "game/physics/World.h"

#include "game/content/PlayField.h"
#include "game/physics/Gun.h"

#include <algorithm>
#include <cassert>

namespace Kova {

namespace {

Ball* AsMovingBall(PhysObj& object)
{
    if (object.mShapeKind != ShapeKindMovingBall)
        return nullptr;
    assert(dynamic_cast<Ball*>(&object) != nullptr);
    return static_cast<Ball*>(&object);
}

} // namespace

World::World(CollisionMgr::BroadPhase broadPhase) : mCollisionMgr(broadPhase) {}

World::~World()
{
    // The manager keeps plain pointers: it lets go before the objects do.
    Clear();
    if (mGun)
        Leave(*mGun);
}

void World::Join(PhysObj& object)
{
    object.mWorld = this;
    if (Ball* ball = AsMovingBall(object))
        ball->mGravity = mGravity;
    if (object.GetType() == PhysObjTypeGun)
        static_cast<Gun&>(object).mHost = mLauncherHost;
}

void World::Leave(PhysObj& object)
{
    if (Ball* ball = AsMovingBall(object))
        ball->StopLoops(mSounds.get());
    object.mWorld = nullptr;
}

void World::AddObject(PhysObj* object)
{
    InsertObject(object, mPhysObjs.size());
}

void World::InsertObject(PhysObj* object, std::size_t position)
{
    assert(object != nullptr);
    position = std::min(position, mPhysObjs.size());
    mPhysObjs.insert(mPhysObjs.begin() + static_cast<std::ptrdiff_t>(position), RefPtr<PhysObj>(object));
    mCollisionMgr.AddObject(object);
    if (Ball* ball = AsMovingBall(*object); ball != nullptr && !ball->mIsHat)
        mBalls.emplace_back(ball);
    Join(*object);
}

void World::AddFixedObject(PhysObj* object)
{
    assert(object != nullptr);
    mFixedObjects.emplace_back(object);
    mCollisionMgr.AddObject(object);
    Join(*object);
}

void World::RemoveObject(PhysObj* object)
{
    if (!Contains(object))
        return;
    const RefPtr<PhysObj> keep(object);
    if (object->mShapeKind == ShapeKindMovingBall)
        std::erase_if(mBalls, [object](const RefPtr<Ball>& held) { return held.Get() == object; });
    mCollisionMgr.RemoveObject(object);
    std::erase_if(mPhysObjs, [object](const RefPtr<PhysObj>& held) { return held.Get() == object; });
    std::erase_if(mFixedObjects, [object](const RefPtr<PhysObj>& held) { return held.Get() == object; });
    Leave(*object);
}

void World::Clear()
{
    mCollisionMgr.Clear();
    mCollisionMgr.mContacts.clear();
    mSteppedBalls.clear();
    mBalls.clear();
    for (const PhysObjList* list : {&mPhysObjs, &mFixedObjects})
        for (const RefPtr<PhysObj>& object : *list)
            Leave(*object);
    mPhysObjs.clear();
    mFixedObjects.clear();
}

bool World::MoveObjectToIndex(PhysObj* object, std::size_t index)
{
    if (index > mPhysObjs.size())
        return false;
    const PhysObj* atTarget = index < mPhysObjs.size() ? mPhysObjs[index].Get() : nullptr;
    const auto held = [](const PhysObj* wanted) {
        return [wanted](const RefPtr<PhysObj>& other) { return other.Get() == wanted; };
    };
    const auto from = std::find_if(mPhysObjs.begin(), mPhysObjs.end(), held(object));
    if (from == mPhysObjs.end())
        return false;
    if (atTarget == object)
        return true;
    RefPtr<PhysObj> moved = *from;
    mPhysObjs.erase(from);
    // Before the object that stood at the index, wherever it stands now.
    const auto to = atTarget != nullptr ? std::find_if(mPhysObjs.begin(), mPhysObjs.end(), held(atTarget)) : mPhysObjs.end();
    mPhysObjs.insert(to, std::move(moved));
    return true;
}

bool World::Contains(const PhysObj* object) const
{
    const auto held = [object](const RefPtr<PhysObj>& other) { return other.Get() == object; };
    return object != nullptr && (std::any_of(mPhysObjs.begin(), mPhysObjs.end(), held) ||
                                 std::any_of(mFixedObjects.begin(), mFixedObjects.end(), held));
}

void World::AssignBallId(Ball& ball) const
{
    // Found from the balls held alone, never from a process-wide count, so a
    // game resumed from its stream hands out the ids the unbroken game does.
    for (int id = 0;; ++id) {
        const bool used =
            std::any_of(mBalls.begin(), mBalls.end(), [id](const RefPtr<Ball>& other) { return other->mBallId == id; });
        if (!used) {
            ball.mBallId = id;
            return;
        }
    }
}

void World::SetGun(Gun* gun)
{
    if (mGun)
        Leave(*mGun);
    mGun = gun;
    if (mGun)
        Join(*mGun);
}

void World::SetLauncherHost(LauncherHost* host)
{
    mLauncherHost = host;
    for (const PhysObjList* list : {&mPhysObjs, &mFixedObjects})
        for (const RefPtr<PhysObj>& object : *list)
            if (object->GetType() == PhysObjTypeGun)
                static_cast<Gun&>(*object).mHost = host;
    if (mGun)
        mGun->mHost = host;
}

void World::SetGravity(float gravity)
{
    mGravity = gravity;
    for (const PhysObjList* list : {&mPhysObjs, &mFixedObjects})
        for (const RefPtr<PhysObj>& object : *list)
            if (Ball* ball = AsMovingBall(*object))
                ball->mGravity = gravity;
}

void World::SetSounds(std::unique_ptr<WorldSounds> sounds)
{
    mSounds = std::move(sounds);
}

void World::SetEffects(std::unique_ptr<WorldEffects> effects)
{
    mEffects = std::move(effects);
}

bool World::IsOutsideField(const Ball& ball)
{
    constexpr float Width = PlayField::Width;
    constexpr float Height = PlayField::Height;
    const float x = ball.GetCenterX();
    const float y = ball.GetCenterY();
    const float r = ball.mRadius;
    return y - r > Height + LeaveMargin || x - r > Width + LeaveMargin || x + r < -LeaveMargin ||
           y + r < -LeaveMargin;
}

World::StepResult World::Step(const StepOptions& options)
{
    mSteppedBalls.clear();
    mSlowMotionStep = options.slowMotion;
    // By index: an update may add objects behind the one it runs (a hat).
    for (std::size_t i = 0; i < mPhysObjs.size(); ++i)
        mPhysObjs[i]->Update();
    if (!options.objectsOnly) {
        if (mGun)
            mGun->Update();
        mCollisionMgr.Update();
        // A copy: the owner's rule and the removals after the step change mBalls.
        for (const RefPtr<Ball>& ball : mBalls)
            mSteppedBalls.push_back({ball.Get(), false});
        for (SteppedBall& stepped : mSteppedBalls) {
            Ball& ball = *stepped.ball;
            if (options.ballRule != nullptr && !options.ballRule->BeforeMove(ball))
                continue;
            if (!ball.mAdvanced)
                ball.MoveByVelocity();
            stepped.left = mBallsLeaveField && IsOutsideField(ball);
        }
    }
    mSlowMotionStep = false;
    return {mCollisionMgr.mContacts, mSteppedBalls};
}

void World::Interpolate(float fraction)
{
    for (std::size_t i = 0; i < mPhysObjs.size(); ++i)
        mPhysObjs[i]->Interpolate(fraction);
}

} // namespace Kova
