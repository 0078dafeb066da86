// The level catalogue as the board asks for it, answered from the
// application's game mode, adventure position, profile and catalogues.

#include "game/app/AppLevelsHost.h"

#include "game/app/OrbwrightApp.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/PlayerInfo.h"

#include <algorithm>

namespace Kova {

namespace {

// The demonstration avoids the levels of its last ten picks.
constexpr int DemoPickWindow = 10;

} // namespace

AppLevelsHost::AppLevelsHost(OrbwrightApp& app) : mApp(app) {}

int AppLevelsHost::GetGameMode() const
{
    return mApp.GetGameMode();
}

void AppLevelsHost::SetGameMode(int mode)
{
    mApp.SetGameMode(mode);
}

CatalogueLevel AppLevelsHost::PickDemoLevel()
{
    int topStage = mApp.GetMaxStage();
    int topLevel = mApp.GetMaxLevel();
    const PlayerInfo* profile = mApp.GetProfile();
    if (profile != nullptr && !mApp.IsScreenSaverMode()) {
        topStage = std::max(profile->mAdventureStage, 0);
        topLevel = profile->mAdventureLevel;
    }
    const CatalogueLevel current = mApp.GetCurrentCatalogueLevel();
    int stage = current.stage;
    int level = current.index;
    mApp.GetStageMgr()->PickRandomLevel(topStage, topLevel, stage, level, false, DemoPickWindow, true);
    mApp.SetAdventurePosition(stage, level);
    return mApp.GetCurrentCatalogueLevel();
}

std::string AppLevelsHost::PickRandomLevel(bool exclude)
{
    StageMgr& stages = *mApp.GetStageMgr();
    if (const PlayerInfo* profile = mApp.GetProfile(); profile != nullptr) {
        const LevelInfo* picked = stages.PickRandomLevelInfo(exclude, *profile);
        return picked != nullptr ? picked->mFile : std::string();
    }
    int stage = -1;
    int level = -1;
    stages.PickRandomLevel(mApp.GetMaxStage(), mApp.GetMaxLevel(), stage, level, exclude, DemoPickWindow, true);
    const StageInfo* info = stages.GetStage(stage);
    const LevelInfo* picked = info != nullptr ? info->GetLevel(level) : nullptr;
    return picked != nullptr ? picked->mFile : std::string();
}

void AppLevelsHost::ClearPickStamps()
{
    mApp.GetStageMgr()->ClearPickStamps();
}

bool AppLevelsHost::IsScreensaver() const
{
    return mApp.IsScreenSaverMode();
}

bool AppLevelsHost::HasProgressScreen() const
{
    return mApp.GetProgressScreen() != nullptr;
}

RefPtr<TrophyInfo> AppLevelsHost::FindChallenge(int id) const
{
    return RefPtr<TrophyInfo>(mApp.GetTrophyMgr()->FindTrophy(id));
}

int AppLevelsHost::FindLevelReferenceScore(const std::string& name) const
{
    const LevelInfo* level = mApp.GetStageMgr()->FindLevel(name);
    return level != nullptr ? level->mRefScore : -1;
}

bool AppLevelsHost::IsCatalogueLevel(const std::string& name) const
{
    const LevelInfo* level = mApp.GetStageMgr()->FindLevel(name);
    return level != nullptr && !level->mFromPack;
}

int AppLevelsHost::GetCurrentAceScore() const
{
    const LevelInfo* level = mApp.GetCurrentLevelInfo();
    return level != nullptr ? level->mRefScore : -1;
}

std::string AppLevelsHost::GetStageTip(int number) const
{
    return mApp.GetStageMgr()->GetTip(static_cast<unsigned>(std::max(number, 0)));
}

StageTipText AppLevelsHost::GetStageTipText() const
{
    StageTipText tip;
    const LevelInfo* level = mApp.GetCurrentLevelInfo();
    if (level == nullptr)
        return tip;
    tip.hasLevel = true;
    tip.title = level->mDialogText2;
    tip.text = level->mDialogText;
    tip.picture = level->mDialogIndex;
    return tip;
}

bool AppLevelsHost::LevelHasStageDialog() const
{
    const LevelInfo* level = mApp.GetCurrentLevelInfo();
    return level != nullptr && !level->mDialogText.empty();
}

StageMgr* AppLevelsHost::GetStageMgr()
{
    return mApp.GetStageMgr();
}

CharacterMgr* AppLevelsHost::GetCharacterMgr()
{
    return mApp.GetCharacterMgr();
}

ImageMgr* AppLevelsHost::GetImageMgr()
{
    return mApp.GetImageMgr();
}

} // namespace Kova
