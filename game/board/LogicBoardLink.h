#pragma once
// The rules on a real board: LogicBoard answered from the Board, its managers,
// its host and the application. Tests derive from it to watch the calls.

#include "framework/app/KovaAppBase.h"
#include "framework/core/PathUtils.h"
#include "framework/sound/SoundManager.h"
#include "framework/widgets/Dialog.h"
#include "game/content/DialogIds.h"
#include "game/rules/AIMgr.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/board/DebugMgr.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"
#include "game/presentation/Effect.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/CharacterMgr.h"
#include "game/rules/LogicBoard.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/controls/GlimoraDialog.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

// The sound manager's id of a manifest sound id; -1 (nothing plays) outside the manifest.
int SoundIdOfResource(int manifestId);

class BoardLink : public LogicBoard {
public:
    explicit BoardLink(Board& board) : mBoard(board) {}

    void PutFlippersLast() override
    {
        mBoard.mMatch.world.PutObjectsLast([](const PhysObj& object) { return object.mId == "flipper"; });
    }
    EffectMgr& GetEffects() override { return *mBoard.mEffectMgr; }
    FloatingTextMgr& GetTexts() override { return *mBoard.mFloatingTextMgr; }
    SoundMgr& GetSounds() override { return *mBoard.mSoundMgr; }
    World* GetWorld() override { return &mBoard.mMatch.world; }
    Gun* GetGun() override { return mBoard.mMatch.world.GetGun().Get(); }
    MatchView GetMatch() const override
    {
        const Match& match = mBoard.mMatch;
        return {match.world, match.level, match.slowMotion, match.zoom, match.dialogs, match.input};
    }

    void SetGravity(float gravity) override { mBoard.mMatch.world.SetGravity(gravity); }
    bool HasLargeBackground() const override { return mBoard.GetLinks().mHasLargeBackground; }
    void SetBoardDialogUp(bool up) override { mBoard.mMatch.dialogs.boardDialogUp = up; }
    bool IsCharacterForced() const override { return mBoard.GetFlow().mCharacterForced; }
    bool IsEditorOpen() const override { return mBoard.IsEditorOpen(); }
    void AddToGameTotal(int points) override { mBoard.mMatch.level.mReservedSaved += points; }
    bool IsChallengeGoalMet() override { return mBoard.mMatch.ChallengeMet(false); }
    bool KeepsBumperHolesOff() const override { return mBoard.mDebugMgr->mKeepBumperHolesOff; }

    void LoadBallIntoGun(bool withHat) override { mBoard.LoadBallIntoGun(withHat); }
    void CollectEmitters() override { mBoard.CollectEmitters(); }
    void RemoveBall(Ball& ball) override { mBoard.mMatch.RemoveObject(&ball); }
    void ResetSearch() override { mBoard.mMatch.search->Reset(); }
    void SelectCharacter(int character, bool snapPose) override
    {
        if (mBoard.GetLinks().mCharacterMgr == nullptr)
            return;
        mBoard.GetLinks().mCharacterMgr->SelectCharacter(character, 0);
        if (snapPose)
            mBoard.GetLinks().mCharacterMgr->ResetPose();
        mBoard.mInterfaceMgr->UpdatePanelSkin();
    }
    void RenderTitleCard() override { mBoard.RenderTitleCard(); }
    bool IsTitleEntryRunning() override { return mBoard.IsTitleEntryRunning(); }
    void FinishTitleCurves() override { mBoard.AdvanceFadeCurves(); }
    void StartTitleCardExit() override { mBoard.StartTitleCardExit(); }

    void SetSlowTarget(int speed, int step) override
    {
        mBoard.mMatch.slowMotion.mSlowTargetSpeed = speed;
        mBoard.mMatch.slowMotion.mSlowSpeedStep = step;
    }
    void StartSlowMotion(int speed, int rampDelay, int targetSpeed, int step) override
    {
        mBoard.mMatch.SetSlowMotion(true, speed);
        mBoard.mMatch.slowMotion.mSlowRampDelay = rampDelay;
        if (targetSpeed != 0)
            SetSlowTarget(targetSpeed, step);
    }
    void CutSlowMotionDelay() override
    {
        if (mBoard.mMatch.slowMotion.mSlowRampDelay > 0)
            mBoard.mMatch.slowMotion.mSlowRampDelay = 1;
    }
    void RequestZoom() override { mBoard.mMatch.zoom.mZoomRequested = true; }
    void ResetZoom() override { mBoard.ResetZoom(); }

    bool IsAnyDialogOpen() override { return AppInstance != nullptr && AppInstance->GetDialogCount() > 0; }
    void ShowMessageDialog(const std::string& title, const std::string& button, const std::vector<std::string>& lines,
                           int centreY, bool slideIn) override
    {
        std::string text;
        for (const std::string& line : lines)
            text += line;
        // One footer button carries the label: without it the note could not be answered.
        mBoard.mHost.screens.ShowMessageDialog(DuelRulesDialogId, title, text, button, DialogButtonsFooter);
        if (AppInstance == nullptr)
            return;
        Dialog* dialog = AppInstance->GetDialog(DuelRulesDialogId);
        if (dialog == nullptr)
            return;
        dialog->mResult = -1;
        dialog->mIsModal = true;
        const int y = centreY - dialog->mHeight / 2;
        auto* skinned = dynamic_cast<GlimoraDialog*>(dialog);
        if (skinned == nullptr) {
            dialog->Resize(dialog->mX, y, dialog->mWidth, dialog->mHeight);
            return;
        }
        skinned->mChainsShown = true;
        if (slideIn && skinned->IsSliding()) {
            skinned->mSlideTargetY = y;
        } else {
            skinned->Resize(skinned->mX, y, skinned->mWidth, skinned->mHeight);
            skinned->ShowInPlace();
        }
    }
    bool LevelHasStageDialog() override { return mBoard.mHost.levels.LevelHasStageDialog(); }
    bool ShowStartDialog(StartDialog dialog, bool slideIn) override
    {
        return dialog == StartDialog::Stage ? mBoard.ShowStageDialog(slideIn) : mBoard.ShowCharacterDialog(slideIn);
    }

    bool HasProfile() const override { return mBoard.mHost.profile.HasProfile(); }
    int GetProfileProgress() const override { return mBoard.mHost.profile.GetAdventureProgress(); }
    int GetProfileRetries() const override { return mBoard.mHost.records.GetLevelRetries(); }
    int GetMaxAdventureLevelIndex() const override { return mBoard.mHost.profile.GetMaxAdventureLevelIndex(); }
    bool IsPlayingFurthestLevel() const override { return mBoard.mHost.profile.IsPlayingFurthestLevel(); }
    bool AreTipsOn() const override { return mBoard.mHost.profile.AreTipsOn(); }
    bool IsAdventureFinished() const override { return mBoard.mHost.records.IsAdventureFinished(); }
    void CountDuelFever(int player) override { mBoard.mHost.scores.CountDuelFever(player); }
    bool HasAcceleration() const override { return AppInstance != nullptr && AppInstance->Is3DAccelerated(); }

    void PlaySong(int code, bool loop) override { mBoard.mHost.music.PlaySong(code, loop); }
    void SetSongPitch(int semitones) override { mBoard.mHost.music.SetSongPitch(semitones); }
    void SetSongSection(int section) override { mBoard.mHost.music.SetSongSection(section); }
    void PlaySound(int soundId, int delay, int minInterval, float pitch, float volume) override
    {
        mBoard.mSoundMgr->PlaySound(delay, minInterval, SoundIdOfResource(soundId), pitch, volume);
    }
    SoundInstance* MakeSoundInstance(int soundId) override
    {
        if (AppInstance == nullptr || AppInstance->GetSoundManager() == nullptr || SoundIdOfResource(soundId) < 0)
            return nullptr;
        return AppInstance->GetSoundManager()->GetSoundInstance(static_cast<unsigned int>(SoundIdOfResource(soundId)));
    }

    bool IsBallCounterIdle() override { return mBoard.mInterfaceMgr->IsBallCounterIdle(); }
    void SetBallCount(int n) override { mBoard.mInterfaceMgr->SetBallCount(n); }
    void AddBallsToCounter(int n, bool instant) override { mBoard.mInterfaceMgr->AddBallsToCounter(n, instant); }
    void DropNextBall() override { mBoard.mInterfaceMgr->DropNextBall(); }
    bool IsBallDropping() override { return mBoard.mInterfaceMgr->IsBallDropping(); }
    void FinishScoreRollup() override { mBoard.mInterfaceMgr->FinishScoreRollup(); }
    void HoldScoreRollup(int ticks) override { mBoard.mInterfaceMgr->HoldScoreRollup(ticks); }
    void FlashMultiplier() override { mBoard.mInterfaceMgr->FlashMultiplier(); }
    void StartShotMeter(int score) override { mBoard.mInterfaceMgr->StartShotMeter(score); }
    void StartFeverMeterChase() override { mBoard.mInterfaceMgr->StartFeverMeterChase(); }

    void AddStyleShotRing(float x, float y) override { mBoard.mEffectMgr->AddStyleShotRing(x, y); }
    void AddCheer(int random, bool side) override { mBoard.mEffectMgr->AddCheer(random, side); }
    void FlashBumper(PhysObj& bumper) override
    {
        mBoard.mEffectMgr->FlashBumper({&bumper, {bumper.GetCenterX(), bumper.GetCenterY()}, bumper.mSubId,
                                        bumper.mShapeKind == ShapeKindHole});
    }
    void AddStreakBurst(float x, float y) override { mBoard.mEffectMgr->AddStreakBurst(x, y); }
    void AddSmallStreakBurst(float x, float y) override { mBoard.mEffectMgr->AddSmallStreakBurst(x, y); }
    bool IsBucketGlowRunning() override { return mBoard.mEffectMgr->IsBucketGlowRunning(); }
    void AddBucketCatchGlow(int delay, bool pyramid) override { mBoard.mEffectMgr->AddBucketCatchGlow(delay, pyramid); }
    void AddFeverHoleBurst(float x, float y, int tier) override { mBoard.mEffectMgr->AddFeverHoleBurst(x, y, tier); }
    void AddSpookyGhost(float x, float y) override { mBoard.mEffectMgr->AddSpookyGhost(x, y); }
    void ShowFeverBanner(int value, bool allClear) override
    {
        // A banner still showing goes, with the embers.
        mBoard.mEffectMgr->RemoveEffects(EffectType::FeverLetter);
        mBoard.mEffectMgr->RemoveEffects(EffectType::Ember);
        // Zoomed 3D play leaves room above the banner.
        const float y = HasAcceleration() && mBoard.mMatch.zoom.mZoomEnabled ? 50.0f : 100.0f;
        mBoard.mEffectMgr->AddFeverLetters(325, y, allClear, value);
    }


    void AddFiredBall(Ball& ball) override { mBoard.AddPhysObj(&ball); }
    void AddHat(Ball& hat) override { mBoard.AddPhysObj(&hat); }
    // The snapshot and the fever meter follow once the rules' step is held (Match::StepRules).
    void OnShotStarted() override { mBoard.ResetCursor(); }
    void CountFlipperHint() override { mBoard.mHost.profile.CountFlipperHint(); }
    bool IsFirstCoinFlip() const override { return mBoard.mHost.profile.IsFirstCoinFlip(); }
    int GetReferenceScore() override
    {
        const std::string name = mBoard.GetHost().levels.GetCurrentLevelName();
        if (name.empty())
            return -1;
        const int reference = mBoard.GetHost().levels.FindLevelReferenceScore(name);
        return reference < 0 ? 999999 : reference;
    }
    void AddCoinFlip(float x, float y, bool wins) override { mBoard.mEffectMgr->AddCoinFlip(x, y, wins); }
    bool IsCoinSpinning() override
    {
        // A stopped coin keeps its negative stop tick in param while it fades.
        const Effect* coin = mBoard.mEffectMgr->FindEffect(EffectType::Coin);
        return coin != nullptr && coin->param >= 0;
    }
    void SetLastShotScore(int points) override { mBoard.mMatch.replay.lastShotScore = points; }
    void StopSlowMotion(int speed) override { mBoard.mMatch.ApplySlowMotion(false, speed); }
    void RemoveBallsInPlay() override { mBoard.RemoveBallsInPlay(); }
    std::optional<EndLevelResult> EndLevelOnBoard() override
    {
        mBoard.OnLevelEnd();
        if (!mBoard.mEndLevelDialog)
            return std::nullopt;
        return mBoard.mEndLevelDialog->mResultKind;
    }

    // ---- Computer opponent ---------------------------------------------------------
    void StartShotSearch(const ShotSearchRules& rules, float angle, int mode, int leadOverride, int skill,
                         int stepsPerTick, int fireLead) override;
    bool IsShotSearchRunning() const override { return mBoard.mMatch.search->IsSearchRunning(); }
    ShotSearchChoice UpdateShotSearch() override
    {
        mBoard.mMatch.search->Update();
        return mBoard.mMatch.search->TakeChoice();
    }
    float GetSearchAngle() const override { return mBoard.mMatch.search->mChosenAngle; }
    bool GetSearchResult(bool best, int& orangesLeft, int& shotScore, int& pegPoints) const override;
    // ---- Character powers ----------------------------------------------------------
    void FlashPowerCounter(int n) override
    {
        if (mBoard.GetLinks().mCharacterMgr != nullptr)
            mBoard.GetLinks().mCharacterMgr->FlashPowerCounter(n);
    }
    void SetZenGlow(bool on) override
    {
        if (mBoard.GetLinks().mCharacterMgr != nullptr)
            mBoard.GetLinks().mCharacterMgr->SetGlow(on);
    }
    int GetCharacterPower(int index) const override
    {
        const CharacterInfo* character =
            mBoard.GetLinks().mCharacterMgr != nullptr ? mBoard.GetLinks().mCharacterMgr->GetCharacter(index) : nullptr;
        return character != nullptr ? character->mPowerType : -1;
    }
    void ShakeAtLeast(int ticks) override
    {
        if (ticks > mBoard.GetView().mShakeTicks)
            mBoard.SetShakeTicks(ticks);
    }
    void AddPyramidRay(float x, float y) override { mBoard.mEffectMgr->AddPyramidRay(x, y); }
    void ResetFrameTimer() override
    {
        if (AppInstance != nullptr)
            AppInstance->ResetFrameTimer();
    }
    bool WantsFlipperHint() const override
    {
        return mBoard.mHost.profile.HasProfile() && mBoard.mHost.profile.GetFlipperHintCount() < 2;
    }
    // ---- Lucky spin -------------------------------------------------------------------
    void ShowSlotMachine(Ball& ball, PhysObj& peg) override { mBoard.ShowSlotMachine(&ball, &peg); }
    // ---- Lightning rod and chain lightning ------------------------------------------------
    void AddLightningBolt(PhysObj& from, PhysObj* to, int delay, bool fireball) override
    {
        mBoard.mEffectMgr->AddLightningBolt(&from, nullptr, to, delay, fireball);
    }
    // ---- Level over, results and tips ----------------------------------------
    void StartFeverMeterFlash() override { mBoard.mInterfaceMgr->StartFeverMeterFlash(); }
    void StopFeverMeter() override { mBoard.mInterfaceMgr->StopFeverMeter(); }
    void AddFeverScoreBoard() override { mBoard.mEffectMgr->AddFeverScoreBoard(); }
    void AddFeverRainbow() override { mBoard.mEffectMgr->AddFeverRainbow(); }
    void EndFeverEffects() override { mBoard.mEffectMgr->EndFeverEffects(); }
    int GetBallCounterCount() override { return mBoard.mInterfaceMgr->GetBallCount(); }
    bool GetLastCounterBallPosition(float& x, float& y) override
    {
        return mBoard.mInterfaceMgr->GetLastCounterBallPosition(x, y);
    }
    bool IsScoreRollupDone() override { return mBoard.mInterfaceMgr->IsScoreRollupDone(); }
    bool MarkTipShown(int tip) override { return mBoard.mHost.profile.MarkTipShown(tip); }
    bool IsPlayingReplayFile() const override { return mBoard.GetReplay().mPlayingReplayFile; }
    int CountReplaySnapshots() const override { return mBoard.CountReplaySnapshots(); }
    void ShowReplayFinished() override { mBoard.mReplayDialog->ShowFinished(); }
    void ShowReplayFileDialog() override { mBoard.ShowReplayFileDialog(false, -1, false); }
    void StartNextLevel() override { mBoard.StartLevel(false); }
    bool IsEndLevelDialogShowing() override { return mBoard.IsEndLevelDialogUp(); }
    void ShowEndLevelDialog() override { mBoard.ShowEndLevelDialog(); }
    void LeaveAfterMasterBadge() override { mBoard.RequestBadgeExit(); }
    bool IsFastForwardHeld() override;
    Font* GetSystemFont(int pointSize) override;
    // The labels' system fonts by point size, made on first use.
    std::map<int, std::unique_ptr<Font>> mSystemFonts;
    // ---- Ball effects ----------------------------------------------------------------
    // ---- Level statistics ------------------------------------------------------------
    PlayerStats* GetStatsStore(bool developer) override
    {
        return developer ? mBoard.mHost.scores.GetDeveloperStats() : mBoard.mHost.scores.GetPlayerStats();
    }
    bool WereDeveloperToolsUsed() const override { return mBoard.mDebugMgr->mUsed; }
    int GetProfileFurthestStage() const override
    {
        return mBoard.mHost.profile.HasProfile() ? mBoard.mHost.profile.GetAdventureStage() : 0;
    }
    int GetProfileCounterIndex() const override { return mBoard.mHost.profile.GetProfileCharacter(0); }
    // ---- Rules stream and ball track ----------------------------------------------------
    DataWriter* GetNewestReplaySnapshot() override
    {
        return mBoard.mMatch.replay.snapshots.empty() ? nullptr : mBoard.mMatch.replay.snapshots.back().get();
    }

protected:
    Board& mBoard;
};

} // namespace Kova
