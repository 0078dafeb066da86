// The adventure position and the level choice the screens leave in the
// application, as the board and its catalogue part are handed them.

#include "game/app/OrbwrightApp.h"

#include "game/catalogue/StageMgr.h"

namespace Kova {

LevelInfo* OrbwrightApp::GetCurrentLevelInfo() const
{
    const StageInfo* stage = mStageMgr->GetStage(mCurrentStage);
    return stage != nullptr ? stage->GetLevel(mCurrentLevel) : nullptr;
}

CatalogueLevel OrbwrightApp::GetCurrentCatalogueLevel() const
{
    const LevelInfo* level = GetCurrentLevelInfo();
    return {mCurrentStage, mCurrentLevel, level != nullptr ? level->mFile : std::string()};
}

MatchSetup OrbwrightApp::MakeMatchSetup() const
{
    MatchSetup setup;
    setup.mode = mAppMode;
    setup.level = GetCurrentCatalogueLevel();
    setup.challenge = mCurrentChallenge;
    setup.pickedLevel = mPickedLevel;
    return setup;
}

void OrbwrightApp::SetAdventurePosition(int stage, int level)
{
    mCurrentStage = stage;
    mCurrentLevel = level;
}

int OrbwrightApp::GetAdventureLevelIndex() const
{
    return mCurrentStage * LevelsPerStage + mCurrentLevel;
}

} // namespace Kova
