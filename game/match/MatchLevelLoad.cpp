// The match's half of a level's load: the level file's objects into the
// world, and the level's state at its start.

#include "game/match/Match.h"

#include "framework/app/KovaAppBase.h"
#include "game/match/BoardHost.h"
#include "game/match/BoardRecords.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace Kova {

bool Match::ReadLevelObjects(PhysObjList& objects, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileThroughApp(path, bytes))
        return false;
    // The bricks build their pictures when first drawn.
    objects = ReadLevelBytes(bytes.data(), bytes.size(), false, &world.GetSerials());
    return true;
}

void Match::PlaceLevelObjects(const PhysObjList& baseObjects, const RefPtr<PhysObj>& background,
                              const PhysObjList& levelObjects)
{
    for (const RefPtr<PhysObj>& object : baseObjects) {
        object->mBaseObj = true;
        InsertObject(object.Get(), world.GetObjects().size());
    }
    if (background) {
        assert(background->mBaseObj);
        InsertObject(background.Get(), world.GetObjects().size());
    }
    for (const RefPtr<PhysObj>& object : levelObjects) {
        object->mBaseObj = false;
        InsertObject(object.Get(), world.GetObjects().size());
    }
}

void Match::InsertObject(PhysObj* object, std::size_t position)
{
    if (object->mShapeKind == ShapeKindMovingBall && !static_cast<Ball*>(object)->mIsHat)
        world.AssignBallId(static_cast<Ball&>(*object));
    world.InsertObject(object, position);
    object->SavePrevPosition();
}

void Match::StartLoadedLevel()
{
    level.mStepCounter = 0;
    if (level.mTrophy) {
        const TrophyInfo& challenge = *level.mTrophy;
        const bool firstLevel = level.mLevelsStarted == 1;
        if (firstLevel) {
            rules->mSetup.mNumOrange = challenge.mNumOrange > 0 ? challenge.mNumOrange : 25;
            level.mLivesLeft = challenge.mLives > 0 ? challenge.mLives : 1;
        }
        for (int& balls : rules->mPlayers.mBallsLeft) {
            if (challenge.mBalls <= 0)
                balls = rules->mPlayers.mDuel ? 6 : 10;
            else if (firstLevel)
                balls = challenge.mBalls;
            else
                balls = std::max(balls, 1);
        }
        if (firstLevel || challenge.mScoreReset)
            rules->mPlayers.mScores = {};
        rules->mSetup.mClearMode = challenge.mClearLevel;
        std::copy_n(challenge.mStyleShots.begin(),
                    std::min<std::size_t>(challenge.mStyleShots.size(), RulesStyleShotCount),
                    rules->mSetup.mStyleShotsLeft.begin());
    }

    rules->StartLevel(level.mTrophy.Get());
    Gun& gun = *world.GetGun();
    if (gun.mBarrelAngle != gun.mTargetAngle)
        gun.SetAimAngle(gun.mTargetAngle, true);

    if (host.profile.HasProfile() && !rules->mPlayers.mDuel) {
        const std::string name = LevelFileStem(level.mLevelPath);
        level.mLevelBeatenBefore = host.records.IsLevelBeaten(name);
        level.mLevelTargetReachedBefore = host.records.IsLevelTargetReached(name);
    }
}

} // namespace Kova
