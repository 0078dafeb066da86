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

constexpr const char* BaseLevelPath = "levels\\_base.dat";
constexpr int LargeBackgroundSide = 400;

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Dark blue fading toward black, row by row.
std::unique_ptr<MemoryImage> MakeGradientBackground()
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(Board::FullBackgroundWidth, Board::FullBackgroundHeight);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < Board::FullBackgroundHeight; ++y) {
        const int blue = std::clamp(static_cast<int>(120 - 0.2 * y), 0, 255);
        const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(blue);
        std::fill_n(bits + static_cast<std::ptrdiff_t>(y) * Board::FullBackgroundWidth, Board::FullBackgroundWidth,
                    pixel);
    }
    image->RecordBitsChange();
    return image;
}

} // namespace

bool Board::ReadLevelFile(PhysObjList& objects, const std::string& path, bool isBase)
{
    std::string message;
    try {
        return mMatch.ReadLevelObjects(objects, path) || isBase;
    } catch (const DataReaderException& error) {
        message = error.GetText();
    }
    objects.clear();
    Reset(true);
    if (message.empty())
        message = isBase ? "Invalid _base Level" : "Invalid Save Game";
    mHost.screens.ShowMessageDialog(LevelFileErrorDialogId, "Load Error", message, "Ok", 3);
    Reset(true);
    return false;
}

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
    mMatch.level.mLevelPath.clear();

    PhysObjList levelObjects;
    if (!ReadLevelFile(levelObjects, path, false)) {
        Reset(true);
        return false;
    }
    const std::string fileName = FileNameOf(path);
    PhysObjList baseObjects;
    if (!fileName.empty() && fileName[0] == '_') {
        mFlow.mBaseless = true;
    } else if (!ReadLevelFile(baseObjects, BaseLevelPath, true)) {
        Reset(true);
        return false;
    }
    const RefPtr<PhysObj> background = mFlow.mBaseless ? RefPtr<PhysObj>() : MakeBackground(path);
    mMatch.PlaceLevelObjects(baseObjects, background, levelObjects);

    mMatch.level.mLevelPath = path;
    mHost.screens.SetWindowTitle(mHost.levels.GetGameMode() == GameModeNone ? fileName : std::string());
    AfterLevelLoaded();
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
    if (fromDialog) {
        mMatch.setup.mode = GameModeNone;
        mHost.levels.SetGameMode(GameModeNone);
        mMatch.level.mGameMode = GameModeNone;
    }
    PrepareBackground();
    return true;
}

RefPtr<PhysObj> Board::MakeBackground(const std::string& levelPath)
{
    const std::string stem = WithoutExtension(FileNameOf(levelPath));
    std::string backgroundPath = "levels/" + stem;
    if (mMatch.level.mTrophy && !mMatch.level.mTrophy->mBackgroundOverride.empty())
        backgroundPath = mMatch.level.mTrophy->mBackgroundOverride;

    ImageMgr* images = mHost.levels.GetImageMgr();
    bool cached = false;
    Image* image = images != nullptr ? images->GetImage(backgroundPath, &cached, true) : nullptr;
    if (image == nullptr) {
        const std::size_t slash = levelPath.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : levelPath.substr(0, slash + 1);
        backgroundPath = folder + stem;
        image = images != nullptr ? images->GetImage(backgroundPath, &cached, true) : nullptr;
    }
    if (image == nullptr && mFlow.mKeepLevelPath && images != nullptr) {
        images->SetImage(backgroundPath, MakeGradientBackground());
        image = images->GetImage(backgroundPath, nullptr, false);
        cached = false;
    }
    if (image == nullptr)
        return {};

    RefPtr<Poly> background(new Poly(&mMatch.world.GetSerials()));
    background->mImageName = backgroundPath;
    LevelObjImages().LoadImageFile(*background);
    background->mCollidable = false;
    background->mBackground = true;
    background->mImageWasCached = cached;
    if (background->mImage != nullptr) {
        Image* loaded = background->mImage;
        mLinks.mBackgroundImage = loaded;
        const float width = static_cast<float>(loaded->GetWidth());
        const float height = static_cast<float>(loaded->GetHeight());
        background->SetRect(0, 0, width, height);
        background->mNormalDir = -1;
        background->RebuildEdges();
        const bool full = loaded->GetWidth() == FullBackgroundWidth && loaded->GetHeight() == FullBackgroundHeight;
        background->MoveTo(325, full ? 284.0f : static_cast<float>(300 - FieldY));
    }
    background->mBaseObj = true;
    return background;
}

void Board::PrepareBackground()
{
    mMatch.level.mLargeBackground = false;
    if (mInterfaceMgr)
        mInterfaceMgr->UpdatePanelSkin();
    for (const RefPtr<PhysObj>& object : mMatch.world.GetObjects()) {
        if (!object->mBackground || object->mImage == nullptr)
            continue;
        if (object->mImage->GetWidth() <= LargeBackgroundSide || object->mImage->GetHeight() <= LargeBackgroundSide)
            continue;
        mMatch.level.mLargeBackground = true;
        object->mVisible = true;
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
    for (const RefPtr<PhysObj>& object : mMatch.world.GetObjects())
        object->FreeImage();
    for (const RefPtr<PhysObj>& object : mMatch.world.GetObjects())
        LoadObjectImage(*object);
}

void Board::RebuildBrickImages()
{
    for (const RefPtr<PhysObj>& object : mMatch.world.GetObjects()) {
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
    return index >= 0 && mMatch.world.MoveObjectToIndex(object, static_cast<std::size_t>(index));
}

std::size_t Board::FindPhysObj(const PhysObj* object, bool after) const
{
    for (std::size_t i = 0; i < mMatch.world.GetObjects().size(); ++i)
        if (mMatch.world.GetObjects()[i].Get() == object)
            return after ? i + 1 : i;
    return mMatch.world.GetObjects().size();
}

} // namespace Kova
