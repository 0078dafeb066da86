// What the board offers its rules, its launcher and its effects beyond its
// game flow, and the answers the objects' drawing reads from the current board.

#include "game/board/Board.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/looks/LevelObjImages.h"
#include "game/looks/ObjDrawer.h"
#include "game/presentation/EffectMgr.h"

#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/physics/PhysObj.h"
#include "game/presentation/DrawHelpers.h"
#include "game/board/CurrentBoard.h"

namespace Kova {

LauncherHost::ShotPhase Board::GetShotPhase() const
{
    switch (mMatch.rules->GetFlow().mState) {
    case RulesAiming:
        return ShotPhase::Aiming;
    case RulesBallInPlay:
        return ShotPhase::BallInPlay;
    case RulesZenSearch:
        return ShotPhase::ZenSearch;
    default:
        return ShotPhase::Other;
    }
}

int Board::GetShotPhaseSteps() const
{
    return mMatch.rules->GetFlow().mStateSteps;
}

int Board::GetGuideRevealCounter() const
{
    return mMatch.rules->GetGuideRevealCounter();
}

bool Board::IsZenThisShot() const
{
    return mMatch.rules->IsZenThisShot();
}

float Board::GetZoom() const
{
    return mMatch.zoom.mZoom;
}

void Board::SetShakeTicks(int ticks)
{
    mView.mShakeTicks = ticks;
}

SoundMgr& Board::GetSounds()
{
    return *mMatch.sounds;
}

float Board::GetBallGravity() const
{
    return mMatch.world.GetGravity();
}

std::vector<EffectTarget> Board::FindObjects(std::string_view id) const
{
    std::vector<EffectTarget> found;
    for (const RefPtr<PhysObj>& object : mMatch.world.GetObjects())
        if (object->mId == id)
            found.push_back({object.Get(), {object->GetCenterX(), object->GetCenterY()}, object->mSubId,
                             object->mShapeKind == ShapeKindHole});
    return found;
}

std::vector<EffectBall> Board::GetMovingBalls() const
{
    std::vector<EffectBall> balls;
    balls.reserve(mMatch.world.GetBalls().size());
    for (const RefPtr<Ball>& ball : mMatch.world.GetBalls())
        balls.push_back({ball->mPos, ball->mDrawPos, ball->mSpooky || ball->mSpookyReturned});
    return balls;
}

float Board::GetBallRadiusValue() const
{
    return StandardBallRadius;
}

bool Board::IsSkippingPhysics() const
{
    return mMatch.slowMotion.mSkipPhysics;
}

bool Board::AreShotObjectSetsEmpty() const
{
    return GetRules().AreShotPegSetsEmpty();
}

bool Board::GetLightningRodPosition(Vector2& tip) const
{
    return GetRules().GetLightningRodPosition(tip);
}

bool Board::DescribeBall(const RefCount& object, EffectBallLook& look) const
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

Image* Board::GetObjectImage(const RefCount& object) const
{
    const PhysObj* physObj = dynamic_cast<const PhysObj*>(&object);
    return physObj != nullptr ? physObj->mImage : nullptr;
}

Image* Board::GetPlayFieldPicture(Vector2& offset) const
{
    if (!mView.mPlayFieldPictureValid)
        return nullptr;
    offset = {0, 0};
    return mView.mPlayFieldPicture.get();
}

Vector2 Board::GetScreenOffset() const
{
    return {static_cast<float>(FieldX), static_cast<float>(FieldY)};
}

Vector2 Board::BoardToScreen(Vector2 point) const
{
    Vector2 screen = point + GetScreenOffset();
    // As PushZoomTransform draws it.
    if (mMatch.zoom.mZoom > 0 && mMatch.zoom.mZoomEnabled && IsDrawing3D()) {
        screen.x = (screen.x - mMatch.zoom.mZoomCenterX) * (1 + mMatch.zoom.mZoom) + mMatch.zoom.mZoomCenterX;
        screen.y = (screen.y - mMatch.zoom.mZoomCenterY) * (1 + mMatch.zoom.mZoom) + mMatch.zoom.mZoomCenterY;
    }
    return screen;
}

void Board::SetRibbonDone(int flag)
{
    mView.mRibbonDone.at(static_cast<std::size_t>(flag)) = true;
}

Effect* Board::ShowFurtherRibbon()
{
    return GetRules().ShowLevelResult(LevelMark::AllClear, true);
}

void Board::DrawPlayFieldPicture(bool in3D)
{
    mView.mPlayFieldPictureValid = false;
    if (!in3D || mMatch.effects->FindEffect(EffectType::SpaceLens) == nullptr)
        return;
    if (mView.mPlayFieldPicture == nullptr)
        mView.mPlayFieldPicture = std::make_unique<MemoryImage>();
    if (mView.mPlayFieldPicture->GetWidth() != FieldWidth || mView.mPlayFieldPicture->GetHeight() != FieldHeight)
        mView.mPlayFieldPicture->CreateBlank(FieldWidth, FieldHeight);
    // Drawn in software: the picture is sampled as a texture, never shown itself.
    const ScopedDrawing3D software(false);
    Graphics g(mView.mPlayFieldPicture.get());
    g.SetColor({0, 0, 0, 255});
    g.FillRect(0, 0, FieldWidth, FieldHeight);
    g.SetColor({255, 255, 255, 255});
    for (PhysObj* object : mDrawLayers[0])
        mObjDrawer->Draw(g, *object);
    for (PhysObj* object : mDrawLayers[1])
        mObjDrawer->DrawShadow(g, *object);
    for (PhysObj* object : mDrawLayers[2])
        mObjDrawer->Draw(g, *object);
    mView.mPlayFieldPictureValid = true;
}

void Board::InstallDrawQueries()
{
    SetObjImages(&LevelObjImages());
    gGameDrawQueries.boardTick = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr ? board->GetStepping().mBoardUpdateCount : 0;
    };
    gGameDrawQueries.inFeverFinale = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr && board->GetRules().GetFlow().mFever;
    };
    gGameDrawQueries.isDuel = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr && board->GetRules().mPlayers.mDuel;
    };
}

} // namespace Kova
