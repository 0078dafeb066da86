#include "tests/support/ScriptedWorld.h"

#include "framework/resources/DataSync.h"
#include "game/physics/Hole.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Line.h"
#include "game/physics/Mover.h"
#include "game/physics/PegInfo.h"
#include "game/physics/Poly.h"

#include <algorithm>
#include <cstdio>

namespace Kova {

namespace {

// The launcher's place on the board.
constexpr float GunX = 325;
constexpr float GunY = 30;

} // namespace

ScriptedWorld::ScriptedWorld(BroadPhase broadPhase, BallIds ballIds) : mBallIds(ballIds), mWorld(broadPhase)
{
    mWorld.SetGun(new Gun(&mWorld.GetSerials()));
    mWorld.GetGun()->SetPos(GunX, GunY);
    mWorld.GetGun()->UpdateShape();
}

void ScriptedWorld::LoadLevel(const std::vector<std::uint8_t>& levelFile)
{
    mWorld.GetSerials().Restart();
    LoadObjects(ReadLevelBytes(levelFile.data(), levelFile.size(), true, &mWorld.GetSerials()));
}

void ScriptedWorld::LoadObjects(const std::vector<RefPtr<PhysObj>>& objects)
{
    for (const RefPtr<PhysObj>& object : objects)
        AddObject(object.Get());
}

void ScriptedWorld::AddObject(PhysObj* object)
{
    if (mBallIds == BallIds::Board && object->mShapeKind == ShapeKindMovingBall &&
        !static_cast<Ball*>(object)->mIsHat)
        mWorld.AssignBallId(static_cast<Ball&>(*object));
    mWorld.AddObject(object);
    object->SavePrevPosition();
}

void ScriptedWorld::RemoveObject(PhysObj* object)
{
    mWorld.RemoveObject(object);
}

Ball* ScriptedWorld::Fire(float angle)
{
    Gun& gun = *mWorld.GetGun();
    RefPtr<Ball> ball(new Ball(false, &mWorld.GetSerials()));
    gun.LoadBall(ball.Get());
    gun.SetAimAngle(angle, true);
    RefPtr<Ball> fired = gun.FireBall();
    AddObject(fired.Get());
    return fired.Get();
}

void ScriptedWorld::Step()
{
    for (const ScriptedShot& shot : mScript)
        if (shot.step == mStepCount)
            Fire(shot.angle);

    const World::StepResult step = mWorld.Step({});
    for (const World::SteppedBall& stepped : step.balls)
        if (stepped.left)
            RemoveObject(stepped.ball);

    std::vector<ContactRecord> contacts;
    contacts.reserve(step.contacts.size());
    for (const BallContact& contact : step.contacts)
        contacts.push_back(
            {mStepCount, contact.mBall->mSerial, contact.mObject->mSerial, contact.mObject->mShapeKind});
    mContactLog.push_back(std::move(contacts));
    step.contacts.clear();
    ++mStepCount;
}

void ScriptedWorld::Run(int steps)
{
    for (int i = 0; i < steps; ++i)
        Step();
}

namespace {

Md5Digest HashObjectsAndGun(const std::vector<RefPtr<PhysObj>>& objects, Gun& gun)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(4096);
    WriteLevelStream(sync, objects, false);
    gun.Sync(sync);
    writer.FlushBits();
    Md5Context context;
    Md5Init(context);
    Md5Update(context, writer.GetData(), writer.GetDataLength());
    return Md5Final(context);
}

std::string ToHex(const Md5Digest& digest)
{
    std::string hex;
    for (const std::uint8_t byte : digest) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

} // namespace

Md5Digest ScriptedWorld::HashState() const
{
    return HashObjectsAndGun(mWorld.GetObjects(), *mWorld.GetGun());
}

std::string ScriptedWorld::HashHex() const
{
    return ToHex(HashState());
}

std::string HashPhysicsState(const std::vector<RefPtr<PhysObj>>& objects, Gun& gun)
{
    return ToHex(HashObjectsAndGun(objects, gun));
}

std::string HashContacts(const std::vector<std::vector<ContactRecord>>& log)
{
    Md5Context context;
    Md5Init(context);
    for (const std::vector<ContactRecord>& step : log)
        for (const ContactRecord& c : step) {
            const int fields[4] = {c.step, c.ballSerial, c.objectSerial, c.objectKind};
            Md5Update(context, fields, sizeof fields);
        }
    return ToHex(Md5Final(context));
}

std::vector<std::uint8_t> MakePegFixtureLevel()
{
    PhysObjList objects;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            RefPtr<Ball> peg(new Ball(true));
            peg->SetRadius(10);
            peg->Teleport(static_cast<float>(110 + column * 48 + (row % 2) * 24), static_cast<float>(160 + row * 34));
            peg->SetHasPegInfo(true);
            if ((row * 10 + column) % 4 == 1)
                peg->SetPegType(PegTypeOrange);
            objects.emplace_back(peg.Get());
        }
    objects.emplace_back(new Line(0, 0, 0, ScriptedWorld::FieldHeight));
    objects.emplace_back(new Line(ScriptedWorld::FieldWidth, 0, ScriptedWorld::FieldWidth, ScriptedWorld::FieldHeight));

    RefPtr<Poly> platform = Poly::PolyFromRect(265, 505, 120, 14);
    platform->EnsureMover();
    platform->mMover->mType = 2;
    platform->mMover->mRadius = 150;
    platform->mMover->mPeriod = 500;
    objects.emplace_back(platform.Get());

    RefPtr<Hole> bucket(new Hole());
    bucket->SetPos(325, 548);
    bucket->SetSize(90, 20);
    bucket->mId = "freeball";
    bucket->EnsureMover();
    bucket->mMover->mType = 2;
    bucket->mMover->mRadius = 220;
    bucket->mMover->mPeriod = 700;
    objects.emplace_back(bucket.Get());

    return WriteLevelBytes(objects, true);
}

namespace {

// A small deterministic generator of the scene's starting values.
class SceneRandom {
public:
    explicit SceneRandom(std::uint32_t seed) : mState(seed) {}
    // In [low, high).
    float Next(float low, float high)
    {
        mState = mState * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(mState >> 8) / 16777216.0f;
    }

private:
    std::uint32_t mState;
};

} // namespace

DriftScene::DriftScene(int count, std::uint32_t seed)
{
    SceneRandom random(seed);
    for (int i = 0; i < count; ++i) {
        const bool moving = i % 4 == 0;
        RefPtr<Ball> ball(new Ball(!moving, mSerials.Get()));
        ball->SetRadius(moving ? StandardBallRadius : random.Next(5, 12));
        ball->Teleport(random.Next(0, ScriptedWorld::FieldWidth), random.Next(0, ScriptedWorld::FieldHeight));
        ball->mVel = {random.Next(-0.6f, 0.6f), random.Next(-0.6f, 0.6f)};
        if (moving)
            ball->mCollidable = false;
        mBalls.push_back(ball);
        mMgr.AddObject(ball.Get());
    }
}

void DriftScene::Step()
{
    for (const RefPtr<Ball>& ball : mBalls) {
        Vector2& v = ball->mVel;
        const float x = ball->mPos.x + v.x;
        const float y = ball->mPos.y + v.y;
        if (x < 0 || x > ScriptedWorld::FieldWidth)
            v.x = -v.x;
        if (y < 0 || y > ScriptedWorld::FieldHeight)
            v.y = -v.y;
        ball->SetPos(ball->mPos.x + v.x, ball->mPos.y + v.y);
    }
}

std::vector<PhysObj*> DriftScene::Objects() const
{
    std::vector<PhysObj*> objects;
    for (const RefPtr<Ball>& ball : mBalls)
        objects.push_back(ball.Get());
    return objects;
}

CollisionPairSet NaivePairs(const std::vector<PhysObj*>& objects)
{
    CollisionPairSet pairs;
    for (std::size_t i = 0; i < objects.size(); ++i)
        for (std::size_t j = i + 1; j < objects.size(); ++j)
            if (CollisionMgr::CanPair(*objects[i], *objects[j]))
                pairs.insert(CollisionMgr::OrderedPair(objects[i], objects[j]));
    return pairs;
}

} // namespace Kova
