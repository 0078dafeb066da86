// What the board asks of the game around it, answered from the adventure
// position, the catalogues, the current profile, the high scores and the
// statistics stores.

#include "game/app/OrbwrightApp.h"

#include "framework/core/Debug.h"
#include "framework/sound/MusicInterface.h"
#include "game/app/AppDialogs.h"
#include "game/catalogue/CatalogueUnlocks.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/controls/EditDialog.h"
#include "game/players/PlayerInfo.h"
#include "game/players/PlayerStats.h"
#include "game/players/ProfileMgr.h"

#include <algorithm>

namespace Kova {

namespace {

// The demonstration avoids the levels of its last ten picks.
constexpr int DemoPickWindow = 10;

} // namespace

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

int OrbwrightApp::GetCurrentAceScore() const
{
    const LevelInfo* level = GetCurrentLevelInfo();
    return level != nullptr ? level->mRefScore : -1;
}

CatalogueLevel OrbwrightApp::PickDemoLevel()
{
    int topStage = mMaxStage;
    int topLevel = mMaxLevel;
    if (mProfile != nullptr && !IsScreenSaverMode()) {
        topStage = std::max(mProfile->mAdventureStage, 0);
        topLevel = mProfile->mAdventureLevel;
    }
    int stage = mCurrentStage;
    int level = mCurrentLevel;
    mStageMgr->PickRandomLevel(topStage, topLevel, stage, level, false, DemoPickWindow, true);
    mCurrentStage = stage;
    mCurrentLevel = level;
    return GetCurrentCatalogueLevel();
}

std::string OrbwrightApp::PickRandomLevel(bool exclude)
{
    if (mProfile != nullptr) {
        const LevelInfo* picked = mStageMgr->PickRandomLevelInfo(exclude, *mProfile);
        return picked != nullptr ? picked->mFile : std::string();
    }
    int stage = -1;
    int level = -1;
    mStageMgr->PickRandomLevel(mMaxStage, mMaxLevel, stage, level, exclude, DemoPickWindow, true);
    const StageInfo* info = mStageMgr->GetStage(stage);
    const LevelInfo* picked = info != nullptr ? info->GetLevel(level) : nullptr;
    return picked != nullptr ? picked->mFile : std::string();
}

void OrbwrightApp::ClearPickStamps()
{
    mStageMgr->ClearPickStamps();
}

// ---- Screens, dialogs and services ---------------------------------------------------------

void OrbwrightApp::ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                     const std::string& footer, int buttonMode)
{
    DoGlimoraMessageDialog(buttonMode, footer, text, id, header);
}

// ---- What the rules ask --------------------------------------------------------------------

bool OrbwrightApp::LevelHasStageDialog() const
{
    const LevelInfo* level = GetCurrentLevelInfo();
    return level != nullptr && !level->mDialogText.empty();
}

// ---- Saved games, records and statistics -----------------------------------------------------

RefPtr<TrophyInfo> OrbwrightApp::FindChallenge(int id) const
{
    return RefPtr<TrophyInfo>(mTrophyMgr->FindTrophy(id));
}

int OrbwrightApp::FindLevelReferenceScore(const std::string& name) const
{
    const LevelInfo* level = mStageMgr->FindLevel(name);
    return level != nullptr ? level->mRefScore : -1;
}

bool OrbwrightApp::IsCatalogueLevel(const std::string& name) const
{
    const LevelInfo* level = mStageMgr->FindLevel(name);
    return level != nullptr && !level->mFromPack;
}

// ---- The results, stage tip and character dialogs ---------------------------------------------------

std::string OrbwrightApp::GetStageTip(int number) const
{
    return mStageMgr->GetTip(static_cast<unsigned>(std::max(number, 0)));
}

void OrbwrightApp::ShowRoute(BoardRoute route, int mode)
{
    switch (route) {
    case BoardRoute::MainMenu:
        ShowMainMenu();
        break;
    case BoardRoute::LevelScreen:
        ShowLevelScreen();
        break;
    case BoardRoute::TrophyScreen:
        ShowTrophyScreen();
        break;
    case BoardRoute::StoryScreen:
        ShowStoryScreen();
        break;
    case BoardRoute::ProgressScreen:
        ShowProgressScreen(mode);
        break;
    }
}

void OrbwrightApp::OpenNameDialog(int id, const std::string& name, int x, int y, int width,
                                  DialogListener* listener)
{
    auto made = std::make_unique<EditDialog>(id, "Enter Name", EntryRule::Name);
    made->SetText(name);
    if (listener != nullptr)
        made->mDialogListener = listener;
    const int height = made->GetPreferredHeight(width);
    made->Resize(x, y < 0 ? 300 - height / 2 : y, width, height);
    made->mChainsShown = true;
    GlimoraDialog* dialog = made.release();
    AddDialogById(id, dialog);
    dialog->StartSlideIn(GlimoraDialog::FromAbove);
}

std::string OrbwrightApp::GetNameDialogText(int id) const
{
    const auto* dialog = dynamic_cast<const EditDialog*>(GetDialog(id));
    return dialog != nullptr ? dialog->GetText() : std::string();
}

StageTipText OrbwrightApp::GetStageTipText() const
{
    StageTipText tip;
    const LevelInfo* level = GetCurrentLevelInfo();
    if (level == nullptr)
        return tip;
    tip.hasLevel = true;
    tip.title = level->mDialogText2;
    tip.text = level->mDialogText;
    tip.picture = level->mDialogIndex;
    return tip;
}

} // namespace Kova
