#include "game/board/DebugMgr.h"

#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/physics/Ball.h"

#include <cmath>

namespace Kova {

namespace {

constexpr int TicksAfterJump = 100;

} // namespace

DebugMgr::DebugMgr(Board& board) : mBoard(board)
{
    Clear();
}

DebugMgr::~DebugMgr() = default;

void DebugMgr::Clear()
{
    Hold(nullptr);
    mCountdown = 0;
    mUsed = false;
    mCountAnyway = false;
}

void DebugMgr::Hold(Ball* ball)
{
    mHeldBall = ball;
}

Ball* DebugMgr::FindBallNear(float x, float y) const
{
    Ball* best = nullptr;
    float bestDistance = 0;
    for (const RefPtr<Ball>& ball : mBoard.mMatch.world.GetBalls()) {
        if (ball.Get() == mHeldBall.Get())
            continue;
        int reach = static_cast<int>(ball->mRadius + 2);
        if (reach < MinReach)
            reach = MinReach;
        const float dx = ball->mPos.x - x;
        const float dy = ball->mPos.y - y;
        const float distance = dx * dx + dy * dy;
        if (distance > static_cast<float>(reach * reach))
            continue;
        if (best == nullptr || distance < bestDistance) {
            best = ball.Get();
            bestDistance = distance;
        }
    }
    return best;
}

bool DebugMgr::MouseDown(int x, int y, int clickCount)
{
    if (!mBallDrag || clickCount < 0)
        return false;
    const float boardX = static_cast<float>(x - Board::FieldX);
    const float boardY = static_cast<float>(y - Board::FieldY);
    Ball* ball = FindBallNear(boardX, boardY);
    Hold(ball);
    if (ball != nullptr) {
        mGrabX = ball->mPos.x - boardX;
        mGrabY = ball->mPos.y - boardY;
        mUsed = true;
    }
    return true;
}

bool DebugMgr::MouseUp()
{
    if (!mBallDrag)
        return false;
    Hold(nullptr);
    return true;
}

void DebugMgr::MouseEnter()
{
    if (mBallDrag && mBoard.mWidgetManager != nullptr && mBoard.mWidgetManager->mApp != nullptr)
        mBoard.mWidgetManager->mApp->SetCursor(WidgetHost::CursorHand);
}

void DebugMgr::MouseLeave()
{
    if (mBallDrag && mBoard.mWidgetManager != nullptr && mBoard.mWidgetManager->mApp != nullptr)
        mBoard.mWidgetManager->mApp->SetCursor(WidgetHost::CursorArrow);
}

void DebugMgr::Update()
{
    if (mBoard.IsPaused())
        return;
    if (mCountdown > 0) {
        const int was = mCountdown--;
        if (was == 2 || was == 4)
            mBoard.mMatch.level.mStepCounter = TicksAfterJump;
        if (was == 6) {
            const std::vector<RefPtr<Ball>> balls = mBoard.mMatch.world.GetBalls();
            for (const RefPtr<Ball>& ball : balls)
                if (ball.Get() != mHeldBall.Get())
                    mBoard.mMatch.RemoveObject(ball.Get());
        }
    }
    UpdateDrag();
}

void DebugMgr::UpdateDrag()
{
    Ball* ball = mHeldBall.Get();
    if (ball == nullptr)
        return;
    if (!mBoard.mMatch.world.Contains(ball)) {
        Hold(nullptr);
        return;
    }
    const float targetX = static_cast<float>(mBoard.GetMouseX() - Board::FieldX) + mGrabX;
    const float targetY = static_cast<float>(mBoard.GetMouseY() - Board::FieldY) + mGrabY;
    float dx = targetX - ball->mPos.x;
    float dy = targetY - ball->mPos.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > MaxDragSpeed) {
        dx *= MaxDragSpeed / length;
        dy *= MaxDragSpeed / length;
    }
    // todo: a held flag that the world's step honours, so that the ball does not fall between drags
    ball->Teleport(targetX, targetY);
    ball->SetVelocity(dx, dy);
    mBoard.MarkDirty();
}

void DebugMgr::ApplyToggles()
{
    // todo: thin the pegs to mOtherPegsKept and mOrangePegsKept, and switch the lasting flipper power,
    // once the rules let the board change their peg lists and the flipper power
    if (mFeverObjects)
        ApplyFeverToggle();
}

void DebugMgr::ApplyFeverToggle()
{
    mKeepBumperHolesOff = mFeverObjects;
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.world.GetObjects()) {
        if (object->mId != "fever")
            continue;
        object->SetCollidableAndVisible(mFeverObjects);
        const int half = object->mMover ? object->mMover->mPeriod / 2 : 0;
        object->SetMoverTime(mFeverObjects ? half : 0);
    }
    mUsed = true;
}

} // namespace Kova
