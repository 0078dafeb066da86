#include "game/board/DebugMgr.h"

#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/physics/Ball.h"
#include "game/physics/PegInfo.h"
#include "game/rules/BoardRules.h"

#include <cmath>

namespace Kova {

namespace {

constexpr int TicksAfterJump = 100;

} // namespace

int DebugMgr::sPegLimitCalls = 0;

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
    if (mHeldBall)
        mHeldBall->mDragHeld = false;
    mHeldBall = ball;
    if (ball != nullptr)
        ball->mDragHeld = true;
}

Ball* DebugMgr::FindBallNear(float x, float y) const
{
    Ball* best = nullptr;
    float bestDistance = 0;
    for (const RefPtr<Ball>& ball : mBoard.mMatch.GetWorld().GetBalls()) {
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
            mBoard.mMatch.SetStepCounter(TicksAfterJump);
        if (was == 6) {
            const std::vector<RefPtr<Ball>> balls = mBoard.mMatch.GetWorld().GetBalls();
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
    // Switched off in the middle of a drag, the release would never come: the ball is let go now.
    if (!mBallDrag || !mBoard.mMatch.GetWorld().Contains(ball)) {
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
    ball->Teleport(targetX, targetY);
    ball->SetVelocity(dx, dy);
    mBoard.MarkDirty();
}

void DebugMgr::ApplyToggles()
{
    ApplyPegLimits();
    if (mFeverObjects)
        ApplyFeverToggle();
    if (mFlippers)
        ApplyFlipperToggle();
}

void DebugMgr::ApplyPegLimits()
{
    ++sPegLimitCalls;
    RulesDeveloperHelpers& rules = mBoard.GetRules();
    const auto hide = [&rules](PhysObj& peg) {
        peg.SetCollidableAndVisible(false);
        rules.DropTargetPeg(peg);
    };
    if (const int kept = mOtherPegsKept; kept >= 0) {
        mUsed = true;
        // Green pegs stay while more than one peg is kept; with one, a green one every other call.
        bool hideAll = kept <= 1 && (kept == 0 || sPegLimitCalls % 2 == 0);
        const std::vector<PhysObj*> pegs = rules.ListTargetPegsLeft(false);
        std::size_t left = pegs.size();
        for (std::size_t i = 0; i < pegs.size() && left > static_cast<std::size_t>(kept); ++i) {
            PhysObj& peg = *pegs[i];
            const bool green = peg.mPegInfo && peg.mPegInfo->mPegType == PegTypeGreen;
            if (!green || hideAll) {
                hide(peg);
                --left;
            } else if (kept < 2) {
                hideAll = true;
            }
        }
    }
    if (const int kept = mOrangePegsKept; kept >= 0) {
        mUsed = true;
        const std::vector<PhysObj*> pegs = rules.ListTargetPegsLeft(true);
        for (std::size_t i = 0; i + static_cast<std::size_t>(kept) < pegs.size(); ++i)
            hide(*pegs[i]);
    }
}

void DebugMgr::ApplyFlipperToggle()
{
    mFlippers = mBoard.GetRules().SwitchLastingFlippers();
    mUsed = true;
}

void DebugMgr::ApplyFeverToggle()
{
    mKeepBumperHolesOff = mFeverObjects;
    for (const RefPtr<PhysObj>& object : mBoard.mMatch.GetWorld().GetObjects()) {
        if (object->mId != "fever")
            continue;
        object->SetCollidableAndVisible(mFeverObjects);
        const int half = object->mMover ? object->mMover->mPeriod / 2 : 0;
        object->SetMoverTime(mFeverObjects ? half : 0);
    }
    mUsed = true;
}

} // namespace Kova
