#include "game/match/Match.h"

#include "game/match/MatchPresentation.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/AIMgr.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"
#include "game/players/GameMode.h"

#include <algorithm>

namespace Kova {

void Match::ReadInput()
{
    if (input.actions.empty())
        return;
    rules->ReadInput(input);
    input.actions.clear();
}

void Match::Step(const StepRequest& request)
{
    stepRequest = request;
    int count = 1;
    // A replay's right button held runs it fast.
    if (rules->mSetup.mReplay && input.rightDown) {
        count = 4;
        SetSlowMotion(false, MatchSlowMotion::DefaultSlowSpeed);
        replay.catchUp = 0;
    } else if (input.rightDown && !request.onReplayButton && rules->GetFlow().mState != RulesBallInPlay) {
        count = 8;
        SetSlowMotion(false, MatchSlowMotion::DefaultSlowSpeed);
    }
    RunSubSteps(count + std::max(request.extraSteps, 0));
    // The wheel turns after the sub-steps it holds; the right button held away
    // from the replay button runs it fast.
    if (dialogs.slotMachineShown)
        wheel.UpdateSpin(IsFastForwardHeld());
}

void Match::OpenSlotMachine(Ball* ball, PhysObj* hit)
{
    sounds->SetPaused(true);
    wheel.Start(ball, hit);
    dialogs.slotMachineShown = true;
    presentation.SlotMachineOpened();
}

void Match::CloseSlotMachine()
{
    if (!dialogs.slotMachineShown)
        return;
    dialogs.slotMachineShown = false;
    sounds->SetPaused(false);
    presentation.SlotMachinePutAway();
}

void Match::RunSubSteps(int count)
{
    for (int i = 0; i < count; ++i) {
        if (dialogs.pauseCount > 0 || dialogs.slotMachineShown) {
            HoldCharactersStill();
            break;
        }
        rules->AimWithHeldKeys(input);
        if (replay.catchUp > 0) {
            if (rules->mSetup.mReplay) {
                HoldCharactersStill();
                --replay.catchUp;
                continue;
            }
            replay.catchUp = 0;
        }
        SubStep(i != count - 1);
    }
}

void Match::SubStep(bool notLast)
{
    BeginSubStep();
    StepRules();
    if (rules->GetFlow().mState != RulesZenSearch)
        StepPhysics(notLast);
    EndSubStep();
}

MatchOpening::Pace Match::AdvanceOpening(bool sliding, bool dialogsOpen)
{
    if (opening.startDelay > 0) {
        --opening.startDelay;
        return MatchOpening::Pace::Held;
    }
    if (opening.updateSkip > 0) {
        --opening.updateSkip;
        return MatchOpening::Pace::Held;
    }
    if (!sliding) {
        const int speed = input.rightDown ? 8 : 1;
        for (std::size_t i = MatchOpening::EntryCurves; i < MatchOpening::ExitCurves; ++i) {
            CurveValue& curve = opening.titleCurves[i];
            AdvanceCurveBy(curve, speed * curve.increment);
        }
        if (!dialogsOpen && CanPlayTitleExit())
            for (std::size_t i = MatchOpening::ExitCurves; i < opening.titleCurves.size(); ++i)
                for (int s = 0; s < speed; ++s)
                    AdvanceCurve(opening.titleCurves[i]);
    }
    if (GetCurveProgress(opening.titleCurves[MatchOpening::EntryCurves]) < 0.2)
        return MatchOpening::Pace::Held;
    if (opening.demoHold != 0 && level.mGameMode == GameModeDemonstration) {
        --opening.demoHold;
        return MatchOpening::Pace::DemoHeld;
    }
    if (opening.holdTicks != 0)
        --opening.holdTicks;
    return MatchOpening::Pace::Play;
}

bool Match::CanPlayTitleExit() const
{
    return opening.titleExit && rules->GetFlow().mIntroDelay == 0;
}

void Match::BeginSubStep()
{
    AdvanceSlowMotion();
    if (!slowMotion.mSkipPhysics)
        ++level.mStepCounter;
}

void Match::StepRules()
{
    if (!rules->mSetup.mReplay) {
        search->Update();
        rules->ApplyShotSearch(search->TakeChoice());
    }
    presentation.BeforeRulesStep();
    rules->Update();
    if (rules->IsStepHeldAtShotStart()) {
        // The shot's snapshot holds the game as its shot starts, the rules outside their step.
        AddSnapshot();
        interfaceState.ResetFeverMeter();
        rules->FinishStep();
    }
    StepScene();
}

void Match::HoldCharactersStill()
{
    if (characters != nullptr && characters->SnapTurnFrame())
        presentation.CharactersPosed();
}

void Match::StepScene()
{
    if (characters != nullptr) {
        if (!slowMotion.mSkipPhysics) {
            characters->UpdateEyeTarget(GetCharacterScene(), false);
            characters->Update();
        } else {
            characters->UpdatePoseTimer();
        }
    }
    if (!slowMotion.mSkipPhysics) {
        effects->Update(slowMotion.mSlowMotion);
        sounds->Update();
    } else {
        sounds->UpdateFades();
    }
    if (slowMotion.mSlowMotion)
        effects->UpdateMotion(static_cast<float>(slowMotion.mSlowSpeed) / 1000.0f);
    texts->Update();
    interfaceState.Update();
    presentation.StepInterface();
}

void Match::EndSubStep()
{
    presentation.SubStepDone(AdvanceZoom());
}

} // namespace Kova
