#include "programs/BriskoVelmar/BriskoVelmarApp.h"

#include "framework/core/Debug.h"
#include "framework/core/PathUtils.h"
#include "framework/swtri/TriangleFillerTable.h"
#include "game/rules/CharacterMgr.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"

BriskoVelmarApp::BriskoVelmarApp()
{
    // Software triangle drawing finds its fillers here; before any drawing.
    Kova::RegisterAllTriangleFillers();
    product.productName = "BriskoVelmar";
    product.windowTitle = "Brisko Velmar Premor 1.0";
    product.registryKey = "Quorin\\BriskoVelmar";
    // 3D follows the start-up hardware test while no choice is stored.
    screen.prefer3D = true;
    // A second start hands over to the running game and ends.
    instance.singleInstanceOnly = true;

    screen.width = 800;
    screen.height = 600;
    screen.colourDepth = 32;

    // The program does not sit beside its data here: it runs in the folder it
    // was started in (the README's command starts it in data/), unless
    // "-changedir" names another.
    product.changeDirectory = Kova::GetCurrentFolder();

    // The long-lived managers, in the game's order (the ones not built yet
    // between them: high scores, image cache, profiles, statistics).
    // todo: own a HighScoreMgr (the application answering its AceScoreSource) after the characters and a
    // ProfileMgr after the image cache, with the two PlayerStats stores after the stages
    mCharacterMgr = std::make_unique<Kova::CharacterMgr>(&mCatalogueHost);
    mStageMgr = std::make_unique<Kova::StageMgr>(&mCatalogueHost);
    mTrophyMgr = std::make_unique<Kova::TrophyMgr>(&mCatalogueHost);
    mCatalogueHost.SetManagers(mCharacterMgr.get(), mTrophyMgr.get());
}

BriskoVelmarApp::~BriskoVelmarApp()
{
    // Freed in the order they were made.
    mCharacterMgr.reset();
    mStageMgr.reset();
    mTrophyMgr.reset();
}

void BriskoVelmarApp::Init()
{
    KovaApp::Init();
    LoadCatalogues();
}

void BriskoVelmarApp::LoadCatalogues()
{
    // todo: start-up without the game's content ends with the resource manifest's error once the game loads it;
    // until then a folder without the character file starts on an empty catalogue instead of a popup per file
    if (!FileExists(Kova::CharacterMgr::DefaultFile)) {
        Kova::DebugPrint("No game content in this folder: the catalogues stay empty\n");
        return;
    }
    mCharacterMgr->Load();
    // todo: HighScoreMgr::Load and ProfileMgr::Load here, then the current profile ("CurUser", else the first)
    // whose BoardHost answers (GetFlipperHintCount, CountFlipperHint, ...) come from its PlayerInfo; saves: the
    // list after every add, delete or rename, the profile by SaveIfDirty at the save points and at shutdown
    mStageMgr->Load();
    // todo: the player statistics load here, between the stages and the challenges
    mTrophyMgr->Load();
    mStageMgr->LoadLevelPacks();
}
