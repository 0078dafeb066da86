#include "game/match/Match.h"

#include "framework/resources/DataSync.h"
#include "game/match/MatchEffectBoard.h"
#include "game/match/MatchObjectLinks.h"
#include "game/match/MatchPresentation.h"
#include "game/match/EffectMgrWorldEffects.h"
#include "game/match/MatchScene.h"
#include "game/match/SoundMgrWorldSounds.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/rules/AIMgr.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Kova {

Match::Match(const BoardHost& host, MatchPresentation& presentation)
    : host(host), search(std::make_unique<AIMgr>(searchBoard)),
      effects(std::make_unique<EffectMgr>()), texts(std::make_unique<FloatingTextMgr>()),
      sounds(std::make_unique<SoundMgr>()), scene(std::make_unique<MatchScene>(*this)),
      interfaceState(*this, presentation), wheel(*this, presentation), presentation(presentation)
{
    InstallMatchObjectLinks();
    characters = host.levels.GetCharacterMgr();
    world.SetSounds(std::make_unique<SoundMgrWorldSounds>(*sounds));
    world.SetEffects(std::make_unique<EffectMgrWorldEffects>(*effects));
    effectBoard = std::make_unique<MatchEffectBoard>(*this, presentation);
    effects->SetBoard(effectBoard.get());
    world.SetLauncherHost(this);
}

void Match::SetUpLauncher()
{
    world.SetGun(new Gun(&world.GetSerials()));
    world.GetGun()->SetPos(static_cast<float>(GunWindowX - FieldX), static_cast<float>(GunWindowY - FieldY));
    world.GetGun()->UpdateShape();
}

Match::~Match()
{
    // The world's objects go after the scene: none may reach it then.
    world.SetEffects(nullptr);
    world.SetSounds(nullptr);
    if (effects)
        effects->SetBoard(nullptr);
}

void Match::DropSearch()
{
    search.reset();
}

void Match::DropRules()
{
    rules.reset();
}

void Match::LeaveGameMode()
{
    setup.mode = GameModeNone;
    level.mGameMode = GameModeNone;
}

void Match::SetHeldInput(int mouseX, int mouseY, bool leftDown, bool rightDown, bool middleDown,
                         const std::array<bool, MatchInput::KeyCount>& keyDown)
{
    input.mouseX = mouseX;
    input.mouseY = mouseY;
    input.leftDown = leftDown;
    input.rightDown = rightDown;
    input.middleDown = middleDown;
    input.keyDown = keyDown;
}

bool Match::ReleasePause()
{
    --dialogs.pauseCount;
    return dialogs.pauseCount == 0;
}

void Match::RestartChallenge(bool recountStarts)
{
    level.mChallengeLevel = 0;
    if (recountStarts)
        level.mLevelsStarted = 0;
}

void Match::DropEffects()
{
    world.SetEffects(nullptr);
    effects.reset();
    texts.reset();
}

void Match::DropSounds()
{
    // Balls let go from here on stop their loop sounds at once.
    world.SetSounds(nullptr);
    sounds.reset();
}

void Match::Reset(bool full)
{
    if (full)
        level.mCharacterForced = false;
    opening.titleExit = false;
    opening.updateSkip = 0;
    opening.SetUpTitleCurves();
    search->Reset();
    world.GetCollisionMgr().Clear();
    effects->Clear();
    texts->Clear();
    interfaceState.Reset();
    sounds->StopAll();
    world.GetGun()->Reset();
    rules->Reset(full, false);
    if (characters != nullptr) {
        characters->ResetState(false);
        characters->UpdateEyeTarget(GetCharacterScene(), true);
    }
    world.Clear();
    level.mLevelPath.clear();
    level.mLargeBackground = false;
    level.mBaseless = false;
    level.mRibbonDone = {};
    world.GetSerials().Restart();
    replay.catchUp = 0;
    SetSlowMotion(false, MatchSlowMotion::DefaultSlowSpeed);
    replay.ClearSnapshots(false);
}

bool Match::GetEyePoint(float& x, float& y) const
{
    if (characters == nullptr)
        return false;
    x = characters->mEyePointX;
    y = characters->mEyePointY;
    return true;
}

CharacterScene Match::GetCharacterScene() const
{
    CharacterScene scene;
    scene.rulesState = rules->GetFlow().mState;
    scene.stateSteps = rules->GetFlow().mStateSteps;
    scene.replay = rules->mSetup.mReplay;
    scene.gameMode = level.mGameMode;
    scene.curPlayer = std::clamp(rules->mPlayers.mCurPlayer, 0, 1);
    scene.computerTurn = rules->mPlayers.mComputer[static_cast<std::size_t>(scene.curPlayer)];
    scene.mouseX = input.mouseX - FieldX;
    scene.mouseY = input.mouseY - FieldY;
    if (!world.GetBalls().empty() && world.GetBalls().front()) {
        scene.ballInPlay = true;
        scene.ballX = world.GetBalls().front()->GetCenterX();
        scene.ballY = world.GetBalls().front()->GetCenterY();
    }
    scene.hasAimPoint = search != nullptr && search->GetAimPoint(scene.aimX, scene.aimY);
    scene.boardDialogUp = dialogs.boardDialogUp;
    scene.characterForced = level.mCharacterForced;
    scene.currentStage = setup.level.stage;
    scene.levelsSinceResume = level.mLevelsSinceResume;
    scene.powerType = rules->mPlayers.mPlayerPowers[static_cast<std::size_t>(scene.curPlayer)];
    scene.replayCatchUp = replay.catchUp;
    scene.gun = world.GetGun().Get();
    presentation.DescribeForCharacters(scene);
    rules->DescribeForCharacter(scene);
    return scene;
}

LauncherHost::ShotPhase Match::GetShotPhase() const
{
    switch (rules->GetFlow().mState) {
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

int Match::GetShotPhaseSteps() const
{
    return rules->GetFlow().mStateSteps;
}

int Match::GetGuideRevealCounter() const
{
    return rules->GetGuideRevealCounter();
}

bool Match::IsZenThisShot() const
{
    return rules->IsZenThisShot();
}

int Match::GetCurrentLevelIndex() const
{
    return setup.level.index;
}

int Match::GetCurrentStage() const
{
    return setup.level.stage;
}

void MatchReplay::AddSnapshot(std::unique_ptr<DataWriter> snapshot)
{
    snapshots.push_back(std::move(snapshot));
    if (snapshots.size() >= MaxSnapshots)
        snapshots.pop_front();
}

void MatchReplay::ClearSnapshots(bool keepLiveState)
{
    snapshots.clear();
    if (!keepLiveState)
        liveState.reset();
}

} // namespace Kova
