// The characters' powers: what a green peg (or the lucky spin) grants, the
// turn counters and the lasting effects they switch, the flippers, the
// bucket's cover and travel, the bumper holes, and the powers that act at
// once (Multiball, SpaceBlast, FlowerPower, TimeBomb).

#include "game/rules/LogicMgr.h"

#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/physics/World.h"
#include "game/physics/Gun.h"
#include "game/physics/Poly.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/BucketMovers.h"
#include "game/catalogue/TrophyMgr.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace Kova {

namespace {

constexpr int PermanentTurns = 1000;
constexpr float SpaceBlastRangeSquared = 100.0f * 100.0f;
constexpr float TimeBombRangeSquared = 80.0f * 80.0f;
constexpr int TimeBombRingRadius = 80;
constexpr int FlipperBlinkTicks = 180;
constexpr int BumperHoleBlinkTicks = 300;
constexpr float MultiballSpeedX = 0.75f;
constexpr float MultiballSpeedY = -3.5f;

// The text shown when the lucky spin grants the power, by type.
constexpr std::array<std::string_view, PowerTypeCount> ActivationTexts = {
    "",           "SuperGuide!",    "Flippers!",    "Multiball!", "Pyramid!",
    "SpaceBlast!", "SpookyBall!",   "ZenShot!",     "ShotExtender!", "FlowerPower!",
    "Nudge!",     "TimeBomb!",      "Fireball!",    "",           "Electrobolt!",
};

struct ZonePoint {
    float x;
    float y;
};
constexpr ZonePoint LeftFlipperZone[] = {{0, 448}, {50, 460}, {92, 470}, {95, 523}, {0, 530}};
constexpr ZonePoint RightFlipperZone[] = {{644, 450}, {600, 455}, {558, 460}, {555, 523}, {644, 530}};

template <std::size_t N>
RefPtr<Poly> BuildZone(const ZonePoint (&points)[N], SerialCounter* serials)
{
    RefPtr<Poly> zone(new Poly(serials));
    for (const ZonePoint& point : points)
        zone->AddPoint(point.x, point.y);
    zone->ClosePolygon();
    return zone;
}

float DistanceSquaredTo(const PhysObj& object, float x, float y)
{
    const float dx = object.GetCenterX() - x;
    const float dy = object.GetCenterY() - y;
    return dx * dx + dy * dy;
}

bool IsOpenPeg(const PhysObj& peg)
{
    return peg.mPegInfo && !peg.mPegInfo->mHit && peg.mVisible;
}

} // namespace

// ---- Activation ----------------------------------------------------------------------

std::string LogicMgr::FormatPowerTurns(int count, const std::string& name, bool next)
{
    if (count <= 0)
        return {};
    if (count == 1 || count >= PermanentTurns)
        return name + "\nNext Turn";
    return name + (next ? "\nNext " : "\n") + std::to_string(count) + " Turns";
}

void LogicMgr::ActivatePower(Ball& ball, PhysObj& peg, int type, bool fromSpin)
{
    if (type == PowerNone)
        type = mPlayers.mPlayerPowers[mPlayers.mCurPlayer];
    // A stored or configured type outside the table grants nothing.
    if (type < 0 || type >= PowerTypeCount)
        return;
    const float x = peg.GetCenterX();
    float y = peg.GetCenterY();

    std::string text = fromSpin ? std::string(ActivationTexts[static_cast<std::size_t>(type)]) : std::string();
    int turns = 2;
    bool addTurns = true;
    int sound = -1;
    int duck = 0;
    const int before = PowerTurns(type, mPlayers.mCurPlayer);
    const int fresh = before == 0 ? 1 : 0;

    mHost.hud.FlashPowerCounter(type == PowerMultiball || type == PowerSpookyBall ? 4 : 2);

    switch (type) {
    case PowerGuide:
        turns = 3 + fresh;
        text = FormatPowerTurns(before + 2 + fresh, "Super Guide", true);
        sound = SOUND_POWERUP_GUIDE;
        break;
    case PowerFlippers:
        turns = 3;
        text = FormatPowerTurns(before + 3, "Flippers", false);
        sound = SOUND_POWERUP_FLIPPERS;
        break;
    case PowerMultiball:
        SpawnMultiball(ball, peg);
        addTurns = false;
        break;
    case PowerPyramid:
        turns = 5;
        text = FormatPowerTurns(before + 5, "Pyramid", false);
        if (!mFlow.mFever)
            mHost.effects.AddPyramidRay(x, y);
        sound = SOUND_POWERUP_PYRAMID;
        duck = 70;
        break;
    case PowerSpaceBlast:
        DoSpaceBlast(peg, ball);
        addTurns = false;
        break;
    case PowerSpookyBall:
        mHost.effects.GetEffects().AddSpookyPoof(x, y, !ball.mSpooky && !ball.mSpookyReturned);
        ball.mSpooky = true;
        SetBucketCover(true);
        text = "SpookyBall!";
        if (peg.mPegInfo)
            peg.mPegInfo->mHighlightSteps = 0;
        turns = 1;
        sound = before > 0 ? SOUND_SPOOKYBALL2 : ball.mSpookyReturned ? SOUND_SPOOKYBALL3 : SOUND_POWERUP_SPOOKYBALL;
        duck = 100;
        break;
    case PowerZenBall:
        turns = 1 + fresh;
        text = FormatPowerTurns(before + fresh, "ZenBall", true);
        sound = SOUND_POWERUP_ZEN;
        duck = 100;
        break;
    case PowerShotExtender:
        mHost.sounds.PlaySound(SOUND_POWERUP, 0, 1, 0, -1);
        mShot.mShotExtenderPending = true;
        addTurns = false;
        break;
    case PowerFlowerPower:
        ApplyFlowerPower(peg, ball);
        addTurns = false;
        break;
    case PowerNudge:
    case PowerTimeBomb:
        turns = 1;
        break;
    case PowerFireball:
        turns = 1 + fresh;
        text = FormatPowerTurns(before + fresh, "Fireball", true);
        sound = SOUND_POWERUP_FIREBALL;
        duck = 200;
        break;
    case PowerLuckySpin:
        StartLuckySpin(ball, peg);
        addTurns = false;
        break;
    case PowerChainLightning:
        turns = 1 + fresh;
        text = FormatPowerTurns(before + fresh, "Electrobolt", true);
        sound = SOUND_POWERUP_LIGHTNING;
        break;
    default:
        break;
    }

    if (mShot.mGreensHitThisShot == 2 && !fromSpin) {
        AwardStyleShotAtBall(ball, 10);
        y -= 40; // clear of the style shot's text
    }
    if (!text.empty() && (!mFlow.mFever || fromSpin)) {
        FloatingText* floating = AddFloatingText(-1, text, x, y);
        floating->vy = -0.5f;
        floating->color = 0x88FF88;
        floating->age = -35;
        floating->fadeOut = 10;
        floating->life = 150;
    }
    if (sound >= 0) {
        mHost.sounds.PlaySound(sound, 0, 1, 0, -1);
        if (duck > 0)
            mHost.sounds.GetSounds().DuckMusic(duck);
    }
    if (addTurns) {
        PowerTurns(type, mPlayers.mCurPlayer) += turns;
        SetPowerActive(type, true);
    }
}

// ---- Lasting effects and turns ---------------------------------------------------------------

std::vector<PhysObj*> LogicMgr::ListTargetPegsLeft(bool orange) const
{
    std::vector<PhysObj*> pegs;
    for (const RefPtr<PhysObj>& peg : orange ? mLevel.mOrangePegs : mLevel.mOtherPegs)
        pegs.push_back(peg.Get());
    return pegs;
}

void LogicMgr::DropTargetPeg(PhysObj& peg)
{
    const RefPtr<PhysObj> dropped(&peg);
    mLevel.mOrangePegs.erase(dropped);
    mLevel.mOtherPegs.erase(dropped);
}

bool LogicMgr::SwitchLastingFlippers()
{
    int& turns = PowerTurns(PowerFlippers, mPlayers.mCurPlayer);
    turns = turns <= 0 ? PermanentTurns : 0;
    const bool on = turns > 0;
    // Built again: the flipper zones are cleared of pegs once more.
    if (on)
        mLevel.mFlippersAdded = false;
    SetPowerActive(PowerFlippers, on);
    return on;
}

void LogicMgr::SetPowerActive(int type, bool on)
{
    switch (type) {
    case PowerGuide:
        if (mFlow.mState != RulesBallInPlay) {
            if (Gun* gun = mHost.match.GetGun())
                gun->SetSuperGuide(on);
        }
        break;
    case PowerFlippers:
        if (on) {
            ClearFlipperZones();
            if (!IsComputerTurn() && !mSetup.mReplay && mHost.records.WantsFlipperHint())
                mPresentation.mFlipperHint = true;
        } else {
            SwingFlippers(false);
        }
        for (const RefPtr<PhysObj>& object : View().world.GetObjects()) {
            if (object->mId != "flipper")
                continue;
            object->SetActive(on);
            if (on && mFlow.mState == RulesBallInPlay && object->mShapeKind == ShapeKindPolygon)
                static_cast<Poly&>(*object).mFlashCounter = FlipperBlinkTicks;
            // Only the moving parts collide; the rest is drawn.
            if (!object->mMover)
                object->mCollidable = false;
        }
        break;
    case PowerPyramid:
        if (on) {
            if (mFlow.mState == RulesBallInPlay)
                SetBumperHoles(true);
        } else {
            // Nothing makes these now; a loaded game may still hold some.
            mHost.effects.GetEffects().RemoveEffects(EffectType::Reserved24);
        }
        break;
    case PowerZenBall:
        // The glow goes off at the next turn start.
        if (on && mFlow.mState != RulesBallInPlay)
            mHost.hud.SetZenGlow(true);
        break;
    case PowerNudge:
        mShot.mNudgeTicks = on ? 100 : 0;
        break;
    case PowerFireball:
        if (mFlow.mState != RulesBallInPlay) {
            TrophyInfo* challenge = View().level.mTrophy.Get();
            SetBucketCover(on || (challenge != nullptr && challenge->mFreeballCovered));
        }
        break;
    default:
        break;
    }
    if (type == PowerFlippers || type == PowerPyramid)
        mLevel.mBucketMoverTarget = CurrentHasPower(PowerFlippers) ? 130 : CurrentHasPower(PowerPyramid) ? 200 : 260;
}

void LogicMgr::CountDownPowers()
{
    const int p = mPlayers.mCurPlayer == 1 ? 1 : 0;
    const int permanent = mPowers.mPermanentPower[p];
    if (permanent > 0 && permanent < PowerTypeCount)
        PowerTurns(permanent, p) = PermanentTurns;
    for (int type = 0; type < PowerTypeCount; ++type) {
        int& turns = PowerTurns(type, p);
        if (turns > 0)
            --turns;
        SetPowerActive(type, turns != 0);
    }
    if (mPowers.mTripleScoreTurns[p] != 0) {
        mPowers.mTripleScore = true;
        --mPowers.mTripleScoreTurns[p];
    }
    if (mPowers.mShotBonusLevel[p] > 0) {
        mPowers.mSuperShot = true;
        if (mPowers.mShotBonusLevel[p] > 1)
            mPowers.mUltraShot = true;
        mPowers.mShotBonusLevel[p] = 0;
    }
    if (mPowers.mMagicHatTurns[p] != 0) {
        mFlow.mMagicHat = true;
        --mPowers.mMagicHatTurns[p];
    }
}

// ---- Bucket, cover and bumper holes ------------------------------------------------------------

void LogicMgr::SetBucketCover(bool on)
{
    if (mFlow.mFever && on)
        return;
    for (const RefPtr<PhysObj>& object : View().world.GetObjects())
        if (object->mId == "freeballcover")
            object->SetActive(on);
}

void LogicMgr::SetBumperHoles(bool on)
{
    if (mFlow.mFever && on)
        return;
    const bool shown = on && CurrentHasPower(PowerPyramid);
    for (const RefPtr<PhysObj>& object : View().world.GetObjects()) {
        if (object->mId == "bumperhole") {
            object->SetActive(shown);
            if (object->mShapeKind == ShapeKindPolygon && object->mSubId == 1 && mFlow.mState == RulesBallInPlay)
                static_cast<Poly&>(*object).mFlashCounter = BumperHoleBlinkTicks;
            if (object->mSubId == 1)
                object->mCollidable = false; // only drawn
            else
                object->mVisible = false; // only collides
        } else if (object->mId == "freeball") {
            object->SetCollidableAndVisible(on);
            // The catching hole keeps both; the other pieces either draw or collide.
            if (object->mShapeKind != ShapeKindHole) {
                if (object->mForeground)
                    object->mCollidable = false;
                else
                    object->mVisible = false;
            }
        }
    }
}

void LogicMgr::MoveBucketMovers()
{
    mLevel.mBucketMoverTarget =
        AdvanceBucketMovers(View().world.GetObjects(), mLevel.mBucketMoverTarget, View().level.mStepCounter, 1);
}

// ---- Flippers ------------------------------------------------------------------------------------

bool LogicMgr::IsInFlipperZone(const PhysObj& peg, Poly& leftZone, Poly& rightZone) const
{
    if (peg.mFlipperFlags == 1)
        return true;
    if (peg.mFlipperFlags == 2)
        return false;
    const float x = peg.GetCenterX();
    const float y = peg.GetCenterY();
    if (y < 400)
        return false;
    if (x < 150)
        return leftZone.ContainsPoint(x, y);
    if (x > 500)
        return rightZone.ContainsPoint(x, y);
    return false;
}

void LogicMgr::ClearFlipperZones()
{
    if (mLevel.mFlippersAdded)
        return;
    if (mFlow.mState != RulesLevelIntro)
        mLevel.mFlippersAdded = true;
    World* world = mHost.match.GetWorldToChange();
    SerialCounter* serials = world != nullptr ? &world->GetSerials() : nullptr;
    const RefPtr<Poly> left = BuildZone(LeftFlipperZone, serials);
    const RefPtr<Poly> right = BuildZone(RightFlipperZone, serials);

    std::size_t removed = 0;
    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs) {
        if (!peg->mVisible || !IsInFlipperZone(*peg, *left, *right))
            continue;
        peg->SetCollidableAndVisible(false);
        mLevel.mOtherPegs.erase(peg);
        removed += mLevel.mOrangePegs.erase(peg);
    }

    // Cleared variable pegs outside the zones come back as blue ones, until
    // there are enough to take the removed oranges; one walk, so that a level
    // with too few simply gets fewer.
    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs) {
        if (mLevel.mOtherPegs.size() >= removed)
            break;
        if (peg->mVisible || !peg->mPegInfo->mVariable || IsInFlipperZone(*peg, *left, *right))
            continue;
        peg->SetPegType(PegTypeBlue);
        peg->mPegInfo->SetHitState(false);
        peg->SetCollidableAndVisible(true);
        mLevel.mOtherPegs.insert(peg);
    }

    std::vector<RefPtr<PhysObj>> candidates(mLevel.mOtherPegs.begin(), mLevel.mOtherPegs.end());
    Shuffle(candidates);
    const std::size_t n = std::min(removed, candidates.size());
    for (std::size_t i = 0; i < n; ++i) {
        const RefPtr<PhysObj>& peg = candidates[i];
        peg->SetPegType(PegTypeOrange);
        mLevel.mOtherPegs.erase(peg);
        mLevel.mOrangePegs.insert(peg);
    }
    mHost.widget.ResetFrameTimer();
}

// ---- Powers that act at once ---------------------------------------------------------------------

void LogicMgr::SpawnMultiball(Ball& ball, PhysObj& peg)
{
    const float x = peg.GetCenterX();
    const float y = peg.GetCenterY();
    // Away from the side the hitting ball came from.
    const float side = x - ball.GetCenterX();
    float vx = MultiballSpeedX;
    if (side < 0 || (side == 0 && mShot.mShotRandomA % 2 == 0))
        vx = -MultiballSpeedX;

    // Numbered on in the count of the ball that made it.
    RefPtr<Ball> extra(new Ball(false, ball.GetSerials()));
    extra->SetPos(x, y);
    extra->SetVelocity(vx, MultiballSpeedY);
    if (World* world = mHost.match.GetWorldToChange()) {
        world->GetCollisionMgr().SortAxis(world->GetCollisionMgr().mXEnds);
        world->GetCollisionMgr().SortAxis(world->GetCollisionMgr().mYEnds);
    }
    mHost.match.AddFiredBall(*extra);
    if (ball.mHat || ball.mIsHat)
        if (Ball* hat = extra->AttachHelperBall(true))
            mHost.match.AddHat(*hat);
    peg.SetCollidableAndVisible(false);

    if (mFlow.mFever && CountBallsInPlay() == 2)
        AwardStyleShotAtBall(ball, 5);
    else
        mHost.sounds.PlaySound(SOUND_POWERUP_MULTIBALL, 0, 1, 0, -1);
}

void LogicMgr::DoSpaceBlast(PhysObj& peg, Ball& ball)
{
    const int depth = ++mSpaceBlastDepth;
    const float x = peg.GetCenterX();
    const float y = peg.GetCenterY();
    if (peg.mPegInfo)
        peg.mPegInfo->mHighlightSteps = 0;
    mHost.effects.GetEffects().AddSpaceBlast(x, y, std::clamp(30 * depth - 30, 0, 50));

    for (const RefPtr<PhysObj>& other : mLevel.mLevelPegs)
        if (IsOpenPeg(*other) && DistanceSquaredTo(*other, x, y) <= SpaceBlastRangeSquared)
            HitPeg(ball, *other, true);

    if (depth > 1) {
        mHost.widget.ShakeAtLeast(50);
        mHost.sounds.PlaySound(SOUND_EXPLODE, 0, 1, -24, -1);
    } else {
        mHost.widget.ShakeAtLeast(20);
        mHost.sounds.PlaySound(SOUND_POWERUP_SPACEBLAST, 0, 1, 0, -1);
    }
    --mSpaceBlastDepth;
}

void LogicMgr::ApplyFlowerPower(PhysObj& peg, Ball& ball)
{
    const float x = peg.GetCenterX();
    const float y = peg.GetCenterY();
    // Nearest first; equal distances keep the level's order.
    std::multimap<float, PhysObj*> byDistance;
    for (const RefPtr<PhysObj>& other : mLevel.mLevelPegs)
        if (IsOpenPeg(*other) && other->mPegInfo->mPegType == PegTypeOrange)
            byDistance.emplace(DistanceSquaredTo(*other, x, y), other.Get());

    // A fifth of the oranges left, rounded up; at least two while two are left.
    const std::size_t oranges = mLevel.mOrangePegs.size();
    std::size_t n = (oranges + 4) / 5;
    if (n < 2 && oranges > 1)
        n = 2;

    int k = 0;
    for (auto it = byDistance.begin(); it != byDistance.end() && static_cast<std::size_t>(k) < n; ++it, ++k) {
        PhysObj& target = *it->second;
        mHost.sounds.PlaySound(SOUND_PEGHIT, 2 * (k + 1), 1, static_cast<float>(mShot.mPegsHitThisShot - 12), -1);
        HitPeg(ball, target, true);
        target.mPegInfo->mFlower = true;
        mHost.effects.GetEffects().AddFlowerBurst(target.GetCenterX(), target.GetCenterY());
    }
    mHost.sounds.PlaySound(SOUND_POWERUP_FLOWERPOWER, 0, 1, 0, -1);
}

void LogicMgr::DetonateTimeBomb()
{
    const std::vector<RefPtr<Ball>>& balls = View().world.GetBalls();
    if (balls.empty())
        return;
    const RefPtr<Ball> ball = balls.front();
    const float x = ball->GetCenterX();
    const float y = ball->GetCenterY();
    Effect* ring = mHost.effects.GetEffects().AddEffect(EffectType::RedRing, x, y, 2, false);
    ring->param = TimeBombRingRadius;

    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs) {
        if (!IsOpenPeg(*peg) || DistanceSquaredTo(*peg, x, y) > TimeBombRangeSquared)
            continue;
        mHost.sounds.PlaySound(SOUND_PEGHIT, 2, 1, static_cast<float>(mShot.mPegsHitThisShot - 12), -1);
        HitPeg(*ball, *peg, true);
    }
    mHost.match.RemoveBall(*ball);
    mHost.sounds.PlaySound(SOUND_EXPLODE, 0, 1, 0, -1);
}

// ---- The lucky spin's pick ---------------------------------------------------------------------------

int LogicMgr::PickRandomPower() const
{
    const int reached = std::min(mLevel.mProgress + 1, 11);
    std::vector<int> pool;
    for (int i = 0; i < reached; ++i) {
        const int power = mHost.hud.GetCharacterPower(i);
        if (power >= 0 && power < PowerTypeCount && power != PowerLuckySpin)
            pool.push_back(power);
    }
    if (pool.empty())
        return PowerGuide;
    const int r = mShot.mGreensHitThisShot == 1 ? mShot.mShotRandomB : mShot.mShotRandomA;
    const int size = static_cast<int>(pool.size());
    return pool[static_cast<std::size_t>(((r % size) + size) % size)];
}

} // namespace Kova
