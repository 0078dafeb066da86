#include "game/match/MatchEffectBoard.h"

#include "game/match/Match.h"
#include "game/match/MatchPresentation.h"
#include "game/physics/Ball.h"
#include "game/physics/PhysObj.h"
#include "game/rules/BoardRules.h"

namespace Kova {

void MatchEffectBoard::SetShakeTicks(int ticks)
{
    mPresentation.SetShakeTicks(ticks);
}

SoundMgr& MatchEffectBoard::GetSounds()
{
    return mMatch.GetSounds();
}

float MatchEffectBoard::GetBallGravity() const
{
    return mMatch.GetWorld().GetGravity();
}

std::vector<EffectTarget> MatchEffectBoard::FindObjects(std::string_view id) const
{
    std::vector<EffectTarget> found;
    for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects())
        if (object->mId == id)
            found.push_back({object.Get(), {object->GetCenterX(), object->GetCenterY()}, object->mSubId,
                             object->mShapeKind == ShapeKindHole});
    return found;
}

std::vector<EffectBall> MatchEffectBoard::GetMovingBalls() const
{
    std::vector<EffectBall> balls;
    balls.reserve(mMatch.GetWorld().GetBalls().size());
    for (const RefPtr<Ball>& ball : mMatch.GetWorld().GetBalls())
        balls.push_back({ball->mPos, ball->mDrawPos, ball->mSpooky || ball->mSpookyReturned});
    return balls;
}

float MatchEffectBoard::GetBallRadiusValue() const
{
    return StandardBallRadius;
}

bool MatchEffectBoard::IsSkippingPhysics() const
{
    return mMatch.GetSlowMotion().mSkipPhysics;
}

bool MatchEffectBoard::AreShotObjectSetsEmpty() const
{
    return mMatch.GetRules().AreShotPegSetsEmpty();
}

bool MatchEffectBoard::GetLightningRodPosition(Vector2& tip) const
{
    return mMatch.GetRules().GetLightningRodPosition(tip);
}

bool MatchEffectBoard::DescribeBall(const RefCount& object, EffectBallLook& look) const
{
    const Ball* ball = dynamic_cast<const Ball*>(&object);
    if (ball == nullptr)
        return false;
    look.fireball = ball->mFireball;
    look.wearsHat = ball->mWearsHat;
    look.magicHat = ball->mHat != nullptr;
    look.hatOffset = ball->mHatTarget - ball->mPos;
    return true;
}

Image* MatchEffectBoard::GetObjectImage(const RefCount& object) const
{
    const PhysObj* physObj = dynamic_cast<const PhysObj*>(&object);
    return physObj != nullptr ? physObj->mImage : nullptr;
}

Image* MatchEffectBoard::GetPlayFieldPicture(Vector2& offset) const
{
    return mPresentation.GetPlayFieldPicture(offset);
}

Vector2 MatchEffectBoard::BoardToScreen(Vector2 point) const
{
    return mPresentation.BoardToScreen(point);
}

Vector2 MatchEffectBoard::GetScreenOffset() const
{
    return mPresentation.GetScreenOffset();
}

void MatchEffectBoard::SetRibbonDone(int flag)
{
    mMatch.MarkRibbonDone(flag);
}

Effect* MatchEffectBoard::ShowFurtherRibbon()
{
    return mMatch.GetRules().ShowLevelResult(LevelMark::AllClear, true);
}

} // namespace Kova
