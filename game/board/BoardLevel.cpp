// The board's half of level loading: the file through the application, the
// load error, the base level and the background; and the object lists.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "framework/app/KovaFileDialog.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/board/BoardDraw.h"
#include "game/match/BoardHost.h"
#include "game/board/InterfaceMgr.h"
#include "game/content/DialogIds.h"
#include "game/looks/BrickLook.h"
#include "game/looks/LevelObjImages.h"
#include "game/looks/ObjLooks.h"
#include "game/physics/Ball.h"
#include "game/physics/Brick.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/physics/Poly.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/ImageMgr.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kova {

namespace {

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool Board::LoadLevel(const std::string& requestedPath)
{
    std::string path = requestedPath;
    bool fromDialog = false;
    if (path.empty()) {
        KovaFileDialog dialog(false);
        dialog.SetTitle("Load Level");
        dialog.AddFilter("*.dat", "*.dat");
        dialog.SetInitialDirectory("levels", false);
        if (AppInstance != nullptr)
            dialog.SetRegistryMemory("SOFTWARE\\" + AppInstance->product.registryKey, "LevelFile");
        if (!dialog.Show(AppInstance != nullptr ? AppInstance->GetMainWindow() : nullptr))
            return false;
        path = dialog.GetFileName();
        if (path.find('.') == std::string::npos)
            path += ".dat";
        fromDialog = true;
    }

    if (IsEditorOpen())
        mLevelEditor->SaveAutosave();
    Reset(false);

    const Match::LevelLoad load = mMatch.LoadLevelFiles(path, mFlow.mKeepLevelPath);
    if (!load.loaded) {
        if (!load.error.empty()) {
            Reset(true);
            mHost.screens.ShowMessageDialog(LevelFileErrorDialogId, "Load Error", load.error, "Ok", 3);
            Reset(true);
        }
        Reset(true);
        return false;
    }
    if (load.background && load.background->mImage != nullptr)
        mLinks.mBackgroundImage = load.background->mImage;
    const std::string fileName = FileNameOf(path);
    mHost.screens.SetWindowTitle(mHost.levels.GetGameMode() == GameModeNone ? fileName : std::string());
    AfterLevelLoaded();
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
    if (fromDialog) {
        mMatch.LeaveGameMode();
        mHost.levels.SetGameMode(GameModeNone);
    }
    PrepareBackground();
    return true;
}

void Board::PrepareBackground()
{
    mMatch.SetLargeBackground(false);
    if (mInterfaceMgr)
        mInterfaceMgr->UpdatePanelSkin();
    mMatch.MarkLargeBackground();
    for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects()) {
        if (!Match::IsLargeBackground(*object))
            continue;
        auto* own = dynamic_cast<MemoryImage*>(object->mImage);
        if (own != nullptr && !object->mImageWasCached && object->mImageName.find("levels/") != std::string::npos) {
            Vector2 centre;
            object->GetCenter(centre);
            BakeBackShadowStrip(*own, static_cast<int>(std::lround(centre.x)),
                                static_cast<int>(std::lround(centre.y)));
        }
    }
}

void Board::ReloadObjectImages()
{
    if (ImageMgr* images = mHost.levels.GetImageMgr())
        images->FreeAll();
    for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects())
        object->FreeImage();
    for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects())
        LoadObjectImage(*object);
}

void Board::RebuildBrickImages()
{
    for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects()) {
        if (object->GetType() != PhysObjTypeBrick || !object->mPegInfo)
            continue;
        object->FreeImage();
        BrickLook::BuildCurrentImage(static_cast<Brick&>(*object));
    }
}

void Board::AddPhysObj(PhysObj* object)
{
    mMatch.AppendObject(object);
}

bool Board::MovePhysObjToIndex(PhysObj* object, int index)
{
    return index >= 0 && mMatch.GetWorldToChange()->MoveObjectToIndex(object, static_cast<std::size_t>(index));
}

std::size_t Board::FindPhysObj(const PhysObj* object, bool after) const
{
    for (std::size_t i = 0; i < mMatch.GetWorld().GetObjects().size(); ++i)
        if (mMatch.GetWorld().GetObjects()[i].Get() == object)
            return after ? i + 1 : i;
    return mMatch.GetWorld().GetObjects().size();
}

} // namespace Kova
