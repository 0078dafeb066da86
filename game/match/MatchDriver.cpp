#include "game/match/MatchDriver.h"

#include "framework/resources/DataSync.h"
#include "game/match/BoardHost.h"
#include "game/match/MatchInterface.h"
#include "game/match/MatchScene.h"
#include "game/presentation/ImageMgr.h"
#include "game/rules/AIMgr.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"
#include "game/rules/LogicMgr.h"

#include <algorithm>

namespace Kova {

MatchDriver::MatchDriver(const BoardHost& host, const RulesFactory& makeRules)
    : mHost(host), mMatch(mHost, *this)
{
    const RulesHost roles = GetRulesRoles();
    if (makeRules)
        mMatch.SetRules(makeRules(mMatch, roles));
    if (!mMatch.HasRules())
        mMatch.SetRules(std::make_unique<LogicMgr>(roles));
    mMatch.SetUpLauncher();
    Reset(true);
}

MatchDriver::~MatchDriver()
{
    // The search and the rules go before the scene and the world they reach.
    mMatch.DropSearch();
    mMatch.DropRules();
}

RulesHost MatchDriver::GetRulesRoles()
{
    return {mMatch, mMatch, mMatch, mMatch.GetScene(), mMatch.GetScene(), mMatch.GetInterface(), *this, *this};
}

void MatchDriver::Reset(bool full)
{
    mUpdateCount = 0;
    // The objects still point into the cache until the match lets them go.
    if (ImageMgr* images = mHost.levels.GetImageMgr())
        images->FreeAll();
    mMatch.Reset(full);
}

void MatchDriver::StartLevel(bool countRetry)
{
    // (The profile counts the advice line a results dialog showed; none shows here.)
    mMatch.CommitLevelStats();
    mUpdateCount = 0;
    mShakeTicks = 0;
    mMatch.PrepareLevelStart(countRetry);
    mMatch.CloseSlotMachine();
    mMatch.SetEndLevelShown(false);
    mMatch.ChooseLevel(false);
    if (!mMatch.GetLevel().mLevelPath.empty()) {
        const std::string path = mMatch.GetLevel().mLevelPath;
        LoadLevel(path);
    } else {
        Reset(false);
        AfterLevelLoaded();
    }
}

bool MatchDriver::LoadLevel(const std::string& path)
{
    Reset(false);
    const Match::LevelLoad load = mMatch.LoadLevelFiles(path, false);
    mLoadError = load.error;
    if (!load.loaded) {
        Reset(true);
        return false;
    }
    AfterLevelLoaded();
    mMatch.MarkLargeBackground();
    return true;
}

void MatchDriver::AfterLevelLoaded()
{
    mMatch.StartLoadedLevel();
    mMatch.GetInterface().RefreshLevelInfo();
    if (mMatch.GetCharacters() != nullptr)
        mMatch.GetCharacters()->ResetPose();
    mHost.levels.CountLevelLoaded();
}

MatchOpening::Pace MatchDriver::Update(const MatchInput& input)
{
    ++mUpdateCount;
    mMatch.SetInput(input);
    mMatch.ReadInput();
    const MatchOpening::Pace pace = mMatch.AdvanceOpening(false, false);
    if (pace == MatchOpening::Pace::Play)
        mMatch.Step({});
    return pace;
}

// ---- What a match asks of the widget showing it ----------------------------------

void MatchDriver::AddReadObject(PhysObj& object)
{
    mMatch.AppendObject(&object);
}

void MatchDriver::ShowReadLevelResult(EndLevelResult kind, bool shown)
{
    mMatch.SetLevelResult(kind);
    mMatch.SetEndLevelShown(false);
    if (shown)
        ShowEndLevelDialog();
}

void MatchDriver::SyncSlotMachinePlace(DataSync& sync)
{
    for (int& value : mSlotMachinePlace)
        sync.SyncInt32(value);
}

void MatchDriver::BeforeRulesStep()
{
    if (mShakeTicks > 0)
        --mShakeTicks;
}

void MatchDriver::DescribeForCharacters(CharacterScene& scene) const
{
    scene.frameCounter = mUpdateCount;
    // No panels are drawn: the first skin.
    scene.panelSkin = 0;
}

Image* MatchDriver::GetPlayFieldPicture(Vector2& /*offset*/) const
{
    return nullptr;
}

Vector2 MatchDriver::GetScreenOffset() const
{
    return {static_cast<float>(Match::FieldX), static_cast<float>(Match::FieldY)};
}

void MatchDriver::StatePassDone(bool reading)
{
    if (!reading)
        return;
    mShakeTicks = 0;
    mMatch.MarkLargeBackground();
    if (mMatch.GetRules().GetFlow().mState != RulesLevelIntro)
        mMatch.FinishTitleCurves();
}

std::optional<EndLevelResult> MatchDriver::EndLevelOnBoard()
{
    const EndLevelResult kind = mMatch.EndLevel();
    mMatch.SetLevelResult(kind);
    mMatch.SetEndLevelShown(false);
    return kind;
}

void MatchDriver::ShowEndLevelDialog()
{
    if (mMatch.GetRules().mPlayers.mDuel)
        mHost.records.ClearDuelRulesNote();
    mMatch.SetResultHidden(false);
    mMatch.SetEndLevelShown(true);
}

void MatchDriver::ShakeAtLeast(int ticks)
{
    mShakeTicks = std::max(mShakeTicks, ticks);
}

} // namespace Kova
