// The board's per-frame update: the number of physics sub-steps, slow motion,
// the managers in their order, the physics step and the zoom.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "game/content/ResourceIds.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/rules/AIMgr.h"
#include "game/match/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/board/DebugMgr.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "game/controls/WidgetMover.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Emitter.h"
#include "game/physics/Gun.h"
#include "game/physics/PegInfo.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/CharacterMgr.h"
#include "game/content/PowerType.h"

#include <algorithm>
#include <utility>

namespace Kova {

namespace {


} // namespace

bool Board::IsSliding() const
{
    WidgetMover* mover = mHost.screens.GetWidgetMover();
    if (mover == nullptr)
        return false;
    mover->SetReady(const_cast<Board*>(this), true);
    return mover->Contains(this);
}

void Board::Update()
{
    ++mStepping.mBoardUpdateCount;
    CaptureInput();
    // What was let through since the last update is read now, even in an
    // update that runs no sub-step.
    ReadInput();
    const bool sliding = IsSliding();

    if (mStepping.mStepBudget != -1) {
        if (mStepping.mStepBudget == 0)
            return;
        --mStepping.mStepBudget;
        ++mStepping.mStepsTaken;
    }
    Widget::Update();
    if (IsEditorOpen())
        return;
    const int dialogCount = AppInstance != nullptr ? AppInstance->GetDialogCount() : 0;
    const MatchOpening::Pace pace = mMatch.AdvanceOpening(sliding, dialogCount > 0);
    if (pace == MatchOpening::Pace::Held) {
        MarkDirty();
        return;
    }

    const int slide = mView.mHudSlide;
    if (dialogCount > 0)
        mView.mHudSlide = 0;
    else if (mMatch.GetDialogs().pauseCount > 0)
        mView.mHudSlide = std::min(mView.mHudSlide + 1, 10);
    else
        mView.mHudSlide = std::max(mView.mHudSlide - 1, 0);
    if (mView.mHudSlide != slide)
        MarkDirty();

    if (pace == MatchOpening::Pace::DemoHeld) {
        MarkDirty();
        return;
    }

    UpdateMouseInPlayArea();
    mMatch.Step({.onReplayButton = mReplayButton->Contains(GetMouseX(), GetMouseY()),
                 .extraSteps = std::exchange(mStepping.mExtraSteps, 0)});

    if (mStepping.mResumed) {
        mStepping.mResumed = false;
        mMenuButton->mMouseVisible = true;
        mReplayButton->mMouseVisible = true;
        mReplayDialog->SetButtonsMouseVisible(true);
    }
    UpdateReplayButton();
    UpdateHelpBubbles();
    UpdateObjectiveText();

    if (mView.mExitTransition) {
        AdvanceCurve(mView.mFadeCurveB);
        AdvanceCurve(mView.mFadeCurveA);
        if (IsCurveDone(mView.mFadeCurveB) && IsCurveDone(mView.mFadeCurveA))
            mHost.screens.ShowCreditsScreen(0, mHost.profile.CountUnlockedFeatures());
    }
}

void Board::UpdateMouseInPlayArea()
{
    mInputFilter.mMouseInPlayArea = false;
    if (!mIsOver || mMatch.GetDialogs().pauseCount > 0)
        return;
    const int x = GetMouseX();
    const int y = GetMouseY();
    if (!mReplayButton->mDisabled && x >= mReplayButton->mX && y >= mReplayButton->mY - 10)
        return;
    if (x <= mMenuButton->mX + mMenuButton->mWidth && y >= mMenuButton->mY - 10)
        return;
    mInputFilter.mMouseInPlayArea = !mMatch.GetDialogs().slotMachineShown;
}

void Board::UpdateReplayButton()
{
    const bool usable = (mMatch.GetRules().GetFlow().mState == RulesAiming || mMatch.GetRules().GetFlow().mState == RulesLevelOver) &&
                        !mMatch.GetReplay().snapshots.empty();
    if (usable == mReplayButton->mMouseVisible || mMatch.GetDialogs().pauseCount > 0)
        return;
    mReplayButton->SetDisabled(!usable);
    mReplayButton->mMouseVisible = usable;
    MarkDirty();
}

void Board::BeforeRulesStep()
{
    if (mView.mShakeTicks > 0)
        --mView.mShakeTicks;
    mDebugMgr->Update();
}

void Board::CharacterSelected()
{
    mInterfaceMgr->UpdatePanelSkin();
}

void Board::DescribeForCharacters(CharacterScene& scene) const
{
    scene.frameCounter = mStepping.mBoardUpdateCount;
    scene.panelSkin = std::max(mInterfaceMgr->GetPanelSkin(), 0);
}

void Board::SlotMachineStepped()
{
    mSlotMachineDialog->StepSlide();
}

void Board::SlotMachineSlidesAway()
{
    mSlotMachineDialog->StartSlideAway();
}

void Board::StepInterface()
{
    mInterfaceMgr->Update();
}

void Board::ShakeAtLeast(int ticks)
{
    if (ticks > mView.mShakeTicks)
        SetShakeTicks(ticks);
}

void Board::SubStepDone(MatchZoom::Change zoomChange)
{
    switch (zoomChange) {
    case MatchZoom::Change::Zoomed:
        mMenuButton->mWantsHandCursor = false;
        break;
    case MatchZoom::Change::Unzoomed:
        mMenuButton->mWantsHandCursor = true;
        break;
    case MatchZoom::Change::None:
        break;
    }
    PlaceShownReplayDialog();
    MarkDirty();
}

bool Board::AnyBallInSpecialState() const
{
    if (mMatch.GetWorld().GetGun()->mLoadedBall && mMatch.GetWorld().GetGun()->mLoadedBall->mElectrified)
        return true;
    return std::any_of(mMatch.GetWorld().GetBalls().begin(), mMatch.GetWorld().GetBalls().end(), [](const RefPtr<Ball>& ball) { return ball->mElectrified; });
}

PhysObj* Board::FindFreeBallBucket() const
{
    for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects())
        if (object->mBaseObj && object->mShapeKind == ShapeKindHole && object->mId == "freeball")
            return object.Get();
    return nullptr;
}

void Board::CollectEmitters()
{
    mEmitters.clear();
    for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects())
        if (object->mShapeKind == ShapeKindEmitter)
            mEmitters.emplace_back(static_cast<Emitter*>(object.Get()));
}

void Board::BeginExitTransition()
{
    if (AppInstance != nullptr)
        AppInstance->PlaySound(Res::SOUND_APPLAUSE_LONG);
    mView.mExitTransition = true;
}

} // namespace Kova
