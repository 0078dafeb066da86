// The match's half of a level's load: the level file's objects into the
// world, and the level's state at its start.

#include "game/match/Match.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/DataSync.h"
#include "game/match/BoardHost.h"
#include "game/match/BoardRecords.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/Poly.h"
#include "game/looks/LevelObjImages.h"
#include "game/presentation/ImageMgr.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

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
    image->CreateBlank(Match::FullBackgroundWidth, Match::FullBackgroundHeight);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < Match::FullBackgroundHeight; ++y) {
        const int blue = std::clamp(static_cast<int>(120 - 0.2 * y), 0, 255);
        const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(blue);
        std::fill_n(bits + static_cast<std::ptrdiff_t>(y) * Match::FullBackgroundWidth, Match::FullBackgroundWidth, pixel);
    }
    image->RecordBitsChange();
    return image;
}

} // namespace

Match::LevelLoad Match::LoadLevelFiles(const std::string& path, bool makeMissingBackground)
{
    LevelLoad load;
    level.mLevelPath.clear();
    PhysObjList levelObjects;
    PhysObjList baseObjects;
    bool readingBase = false;
    try {
        if (!ReadLevelObjects(levelObjects, path))
            return load;
        if (!FileNameOf(path).empty() && FileNameOf(path)[0] == '_') {
            level.mBaseless = true;
        } else {
            // A missing base level adds nothing.
            readingBase = true;
            ReadLevelObjects(baseObjects, BaseLevelPath);
        }
    } catch (const DataReaderException& error) {
        load.error = error.GetText();
        if (load.error.empty())
            load.error = readingBase ? "Invalid _base Level" : "Invalid Save Game";
        return load;
    }
    if (!level.mBaseless)
        load.background = MakeBackground(path, makeMissingBackground);
    PlaceLevelObjects(baseObjects, load.background, levelObjects);
    level.mLevelPath = path;
    load.loaded = true;
    return load;
}

RefPtr<PhysObj> Match::MakeBackground(const std::string& levelPath, bool makeMissing)
{
    const std::string stem = WithoutExtension(FileNameOf(levelPath));
    std::string backgroundPath = "levels/" + stem;
    if (level.mTrophy && !level.mTrophy->mBackgroundOverride.empty())
        backgroundPath = level.mTrophy->mBackgroundOverride;

    ImageMgr* images = host.levels.GetImageMgr();
    bool cached = false;
    Image* image = images != nullptr ? images->GetImage(backgroundPath, &cached, true) : nullptr;
    if (image == nullptr) {
        const std::size_t slash = levelPath.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : levelPath.substr(0, slash + 1);
        backgroundPath = folder + stem;
        image = images != nullptr ? images->GetImage(backgroundPath, &cached, true) : nullptr;
    }
    if (image == nullptr && makeMissing && images != nullptr) {
        images->SetImage(backgroundPath, MakeGradientBackground());
        image = images->GetImage(backgroundPath, nullptr, false);
        cached = false;
    }
    if (image == nullptr)
        return {};

    RefPtr<Poly> background(new Poly(&world.GetSerials()));
    background->mImageName = backgroundPath;
    LevelObjImages().LoadImageFile(*background);
    background->mCollidable = false;
    background->mBackground = true;
    background->mImageWasCached = cached;
    if (background->mImage != nullptr) {
        const Image* loaded = background->mImage;
        const float width = static_cast<float>(loaded->GetWidth());
        const float height = static_cast<float>(loaded->GetHeight());
        background->SetRect(0, 0, width, height);
        background->mNormalDir = -1;
        background->RebuildEdges();
        const bool full = loaded->GetWidth() == Match::FullBackgroundWidth && loaded->GetHeight() == Match::FullBackgroundHeight;
        background->MoveTo(325, full ? 284.0f : static_cast<float>(300 - FieldY));
    }
    background->mBaseObj = true;
    return background;
}

bool Match::IsLargeBackground(const PhysObj& object)
{
    return object.mBackground && object.mImage != nullptr && object.mImage->GetWidth() > LargeBackgroundSide &&
           object.mImage->GetHeight() > LargeBackgroundSide;
}

void Match::MarkLargeBackground()
{
    level.mLargeBackground = false;
    for (const RefPtr<PhysObj>& object : world.GetObjects()) {
        if (!IsLargeBackground(*object))
            continue;
        level.mLargeBackground = true;
        object->mVisible = true;
    }
}

bool Match::ReadLevelObjects(PhysObjList& objects, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileThroughApp(path, bytes))
        return false;
    // The bricks build their pictures when first drawn.
    objects = ReadLevelBytes(bytes.data(), bytes.size(), false, &world.GetSerials());
    return true;
}

void Match::PlaceLevelObjects(const PhysObjList& baseObjects, const RefPtr<PhysObj>& background,
                              const PhysObjList& levelObjects)
{
    for (const RefPtr<PhysObj>& object : baseObjects) {
        object->mBaseObj = true;
        InsertObject(object.Get(), world.GetObjects().size());
    }
    if (background) {
        assert(background->mBaseObj);
        InsertObject(background.Get(), world.GetObjects().size());
    }
    for (const RefPtr<PhysObj>& object : levelObjects) {
        object->mBaseObj = false;
        InsertObject(object.Get(), world.GetObjects().size());
    }
}

void Match::InsertObject(PhysObj* object, std::size_t position)
{
    if (object->mShapeKind == ShapeKindMovingBall && !static_cast<Ball*>(object)->mIsHat)
        world.AssignBallId(static_cast<Ball&>(*object));
    world.InsertObject(object, position);
    object->SavePrevPosition();
}

void Match::StartLoadedLevel()
{
    level.mStepCounter = 0;
    if (level.mTrophy) {
        const TrophyInfo& challenge = *level.mTrophy;
        const bool firstLevel = level.mLevelsStarted == 1;
        if (firstLevel) {
            rules->mSetup.mNumOrange = challenge.mNumOrange > 0 ? challenge.mNumOrange : 25;
            level.mLivesLeft = challenge.mLives > 0 ? challenge.mLives : 1;
        }
        for (int& balls : rules->mPlayers.mBallsLeft) {
            if (challenge.mBalls <= 0)
                balls = rules->mPlayers.mDuel ? 6 : 10;
            else if (firstLevel)
                balls = challenge.mBalls;
            else
                balls = std::max(balls, 1);
        }
        if (firstLevel || challenge.mScoreReset)
            rules->mPlayers.mScores = {};
        rules->mSetup.mClearMode = challenge.mClearLevel;
        std::copy_n(challenge.mStyleShots.begin(),
                    std::min<std::size_t>(challenge.mStyleShots.size(), RulesStyleShotCount),
                    rules->mSetup.mStyleShotsLeft.begin());
    }

    rules->StartLevel(level.mTrophy.Get());
    Gun& gun = *world.GetGun();
    if (gun.mBarrelAngle != gun.mTargetAngle)
        gun.SetAimAngle(gun.mTargetAngle, true);

    if (host.profile.HasProfile() && !rules->mPlayers.mDuel) {
        const std::string name = LevelFileStem(level.mLevelPath);
        level.mLevelBeatenBefore = host.records.IsLevelBeaten(name);
        level.mLevelTargetReachedBefore = host.records.IsLevelTargetReached(name);
    }
}

} // namespace Kova
