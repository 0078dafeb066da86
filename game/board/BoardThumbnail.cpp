// The board's off-screen pictures: the level's title card and the level
// thumbnail that level choosers show.

#include "framework/app/KovaAppBase.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/content/ResourceIds.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/looks/ObjDrawer.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/Gun.h"
#include "game/physics/PegInfo.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"

#include <algorithm>
#include <filesystem>
#include <numbers>

namespace Kova {
namespace {

constexpr const char* ThumbnailFolder = "levels/cached_thumbnails/";
constexpr int ThumbnailWidth = 200;
// The part of the field a thumbnail shows.
constexpr int ThumbnailLeft = 20;
constexpr int ThumbnailTop = 15;
constexpr int LargeImageSide = 400;

std::string LevelStem(const std::string& path)
{
    return ExtractFileName(path, true);
}

bool Exists(const std::string& path)
{
    if (AppInstance != nullptr)
        return AppInstance->FileExists(path);
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    std::error_code error;
    return std::filesystem::exists(native, error);
}

// Clears the display's 3D flag (and any forced answer) for its lifetime, so
// that drawing into an image runs in software.
class SoftwareDrawing {
public:
    SoftwareDrawing()
    {
        if (AppInstance != nullptr)
            mDisplay = AppInstance->GetDDInterface();
        if (mDisplay != nullptr) {
            mWas3D = mDisplay->is3D;
            mDisplay->is3D = false;
        }
    }
    ~SoftwareDrawing()
    {
        if (mDisplay != nullptr)
            mDisplay->is3D = mWas3D;
    }
    SoftwareDrawing(const SoftwareDrawing&) = delete;
    SoftwareDrawing& operator=(const SoftwareDrawing&) = delete;

private:
    DDInterface* mDisplay = nullptr;
    bool mWas3D = false;
    ScopedDrawing3D mForced{false};
};

bool IsLargeImage(const Image* image)
{
    return image != nullptr && image->GetWidth() > LargeImageSide && image->GetHeight() > LargeImageSide;
}

} // namespace

void Board::RenderTitleCard()
{
    mTitleCard.mTitleCardImage.reset();
    std::string text;
    if (mMatch.GetLevel().mGameMode == GameModeChallenge) {
        if (mMatch.GetLevel().mTrophy)
            text = mMatch.GetLevel().mTrophy->mName;
    } else {
        const LevelInfo* level = nullptr;
        if (mLinks.mStageMgr != nullptr && mMatch.GetLevel().mGameMode == GameModeAdventure) {
            if (const StageInfo* stage = mLinks.mStageMgr->GetStage(mMatch.GetSetup().level.stage))
                level = stage->GetLevel(mMatch.GetSetup().level.index);
        } else if (mLinks.mStageMgr != nullptr) {
            level = mLinks.mStageMgr->FindLevel(LevelStem(mMatch.GetLevel().mLevelPath));
        }
        if (level == nullptr)
            return;
        text = level->mDisplayName;
    }
    Font* font = Res::FONT_LEVEL_TITLE;
    if (font == nullptr)
        return;
    auto image = std::make_unique<DDImage>();
    image->CreateBlank(font->StringWidth(text) + 20, font->GetHeight() + 6);
    Graphics g(image.get());
    g.SetFont(font);
    g.SetColor({255, 255, 255, 255});
    g.DrawString(text, 10, font->GetHeight() - 16);
    mTitleCard.mTitleCardImage = std::move(image);
}

std::unique_ptr<MemoryImage> Board::RenderThumbnail()
{
    const float savedAngle = mMatch.GetWorld().GetGun()->mBarrelAngle;
    const float savedTarget = mMatch.GetWorld().GetGun()->mTargetAngle;
    mMatch.GetWorld().GetGun()->SetAimAngle(-std::numbers::pi_v<float> / 2, true);
    std::unique_ptr<MemoryImage> small;
    {
        SoftwareDrawing software;
        auto full = std::make_unique<DDImage>();
        full->CreateBlank(FieldWidth - 40, FieldHeight - 20);
        Graphics g(full.get());
        g.Translate(-ThumbnailLeft, -ThumbnailTop);
        g.SetColor({0, 0, 0, 255});
        g.FillRect(ThumbnailLeft, ThumbnailTop, full->GetWidth(), full->GetHeight());
        g.SetColor({255, 255, 255, 255});

        for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects())
            if (object->mBackground && (!object->mBaseObj || IsLargeImage(object->mImage)))
                mObjDrawer->Draw(g, *object);
        for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects())
            if ((object->mVisible || object->mPegInfo) && !object->mBackground && !object->mBaseObj)
                mObjDrawer->DrawShadow(g, *object);
        // Every peg blue, invisible ones too: the thumbnail gives nothing away.
        for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects()) {
            if (!(object->mVisible || object->mPegInfo) || object->mBackground || object->mForeground ||
                object->mBaseObj)
                continue;
            PegInfo* peg = object->mPegInfo.Get();
            const int type = peg != nullptr ? peg->mPegType : 0;
            if (peg != nullptr)
                peg->mPegType = PegTypeBlue;
            mObjDrawer->Draw(g, *object);
            if (peg != nullptr)
                peg->mPegType = type;
        }
        for (const RefPtr<PhysObj>& object : mMatch.GetWorld().GetObjects()) {
            if (object->mForeground && object->mVisible && !object->mBaseObj)
                mObjDrawer->Draw(g, *object);
            if (!object->mBackground && !object->mBaseObj)
                mObjDrawer->DrawPegGlow(g, *object);
        }

        small = std::make_unique<MemoryImage>();
        small->CreateBlank(ThumbnailWidth, full->GetHeight() * ThumbnailWidth / full->GetWidth());
        Graphics s(small.get());
        s.SetFastStretch(false);
        s.DrawImageStretched(full.get(), 0, 0, small->GetWidth(), small->GetHeight());
    }
    mMatch.GetWorld().GetGun()->SetAimAngle(savedAngle, true);
    mMatch.GetWorld().GetGun()->mTargetAngle = savedTarget;
    std::uint32_t* bits = small->GetBits();
    for (int i = 0; i < small->GetWidth() * small->GetHeight(); ++i)
        bits[i] |= 0xFF000000u;
    small->RecordBitsChange();
    return small;
}

void Board::UpdateThumbnailCache()
{
    const std::string name = LevelStem(mMatch.GetLevel().mLevelPath);
    if (name.empty())
        return;
    // Thumbnails that came with the game stay where they are; new ones go to
    // the user's data folder, never into the installed data.
    const std::string userFolder = GetAppDataFolder();
    const std::string installed = ThumbnailFolder + name;
    const std::string user = userFolder + ThumbnailFolder + name;
    for (const std::string& stem : {installed, user})
        if (Exists(stem + ".jp2") || Exists(stem + ".png"))
            return;
    if (userFolder.empty())
        return;

    const std::unique_ptr<MemoryImage> thumbnail = RenderThumbnail();
    MakeDirectoryPath(userFolder + ThumbnailFolder);
    ImageLib::Image file;
    file.width = thumbnail->GetWidth();
    file.height = thumbnail->GetHeight();
    file.bits = thumbnail->GetBits();
    // A failed write leaves no thumbnail; the next load tries again.
    ImageLib::WritePngImage(user + ".png", &file);
    file.bits = nullptr;
}

} // namespace Kova
