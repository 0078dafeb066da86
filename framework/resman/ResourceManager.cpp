#include "framework/resman/ResourceManager.h"

#include "framework/core/DataCacheAccess.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resman/PictureImage.h"
#include "framework/resman/ResourceHost.h"
#include "framework/resources/ImageLib.h"
#include "framework/sound/SoundManager.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova {

namespace {

constexpr std::uint32_t DefaultAlphaColor = 0xFFFFFF;
constexpr std::uint32_t TextureMinSubdivide = 1;
constexpr std::uint32_t TextureA4R4G4B4 = 4;
constexpr std::uint32_t TextureA8R8G8B8 = 8;

// The blue byte of a companion image's pixel becomes the alpha byte.
std::uint32_t WithAlphaFrom(std::uint32_t pixel, std::uint32_t alphaSource)
{
    return (pixel & 0x00FFFFFFu) | (alphaSource & 0xFFu) << 24;
}

// The pieces of a tags text, split at commas, blanks, CR, LF and tabs.
std::vector<std::string> SplitTags(const std::string& text)
{
    std::vector<std::string> tags;
    std::string::size_type start = 0;
    while (start < text.size()) {
        start = text.find_first_not_of(", \r\n\t", start);
        if (start == std::string::npos)
            break;
        std::string::size_type end = text.find_first_of(", \r\n\t", start);
        if (end == std::string::npos)
            end = text.size();
        tags.push_back(text.substr(start, end - start));
        start = end;
    }
    return tags;
}

// An image to be palettized is read as its file's palette where it has one;
// alpha images are laid over the pixels.
SharedImageForm FormOf(const ResourceManager::ImageRes& res)
{
    return res.mPalletize && res.mAlphaImage.empty() && res.mAlphaGridImage.empty() ? SharedImageForm::Palettized
                                                                                       : SharedImageForm::Pixels;
}

// Without the cache process the entries' full names are not worth making.
bool DataCacheIsAvailable()
{
    DataCacheAccess* cache = GetDataCacheAccess();
    return cache != nullptr && cache->IsDataCacheAvailable();
}

} // namespace

void ResourceManager::SoundRes::DeleteResource()
{
    if (mSoundId != -1 && mSoundManager != nullptr)
        mSoundManager->ReleaseSound(static_cast<unsigned int>(mSoundId));
    mSoundId = -1;
    mSoundManager = nullptr;
}

void ResourceManager::FontRes::DeleteResource()
{
    // The font draws from the strip image: it goes first.
    mFont.reset();
    mImage.reset();
}

ResourceManager::ResourceManager(ResourceHost* app) : mApp(app)
{
    assert(app != nullptr);
}

ResourceManager::~ResourceManager()
{
    DeleteResources(std::string());
}

bool ResourceManager::DisplayIs3D() const
{
    return mApp->Is3DAccelerated();
}

ResourceManager::ImageRes* ResourceManager::FindImage(const std::string& id) const
{
    return static_cast<ImageRes*>(FindImageRes(id));
}

ResourceManager::SoundRes* ResourceManager::FindSound(const std::string& id) const
{
    return static_cast<SoundRes*>(FindSoundRes(id));
}

ResourceManager::FontRes* ResourceManager::FindFontRecord(const std::string& id) const
{
    return static_cast<FontRes*>(FindFontRes(id));
}

// ---- Counting and freeing -------------------------------------------------------

int ResourceManager::CountInMap(const ResMap& map, const std::string& group) const
{
    if (group.empty())
        return static_cast<int>(map.size());
    int count = 0;
    for (const auto& [id, res] : map)
        if (res->mResGroup == group && !res->mFromProgram)
            ++count;
    return count;
}

int ResourceManager::GetNumImages(const std::string& group) const
{
    return CountInMap(GetImageMap(), group);
}

int ResourceManager::GetNumSounds(const std::string& group) const
{
    return CountInMap(GetSoundMap(), group);
}

int ResourceManager::GetNumFonts(const std::string& group) const
{
    return CountInMap(GetFontMap(), group);
}

int ResourceManager::CountGroupResources(const std::string& group) const
{
    return GetNumImages(group) + GetNumSounds(group) + GetNumFonts(group);
}

void ResourceManager::DeleteMapResources(const ResMap& map, const std::string& group)
{
    for (const auto& [id, res] : map)
        if (group.empty() || res->mResGroup == group)
            res->DeleteResource();
}

void ResourceManager::DeleteResources(const std::string& group)
{
    DeleteMapResources(GetImageMap(), group);
    DeleteMapResources(GetSoundMap(), group);
    DeleteMapResources(GetFontMap(), group);
    if (group.empty())
        mLoadedGroups.clear();
    else
        mLoadedGroups.erase(group);
}

// ---- Group loading ----------------------------------------------------------------

void ResourceManager::ResourceLoaded(BaseRes&) {}

void ResourceManager::BeginGroupLoad(const std::string& group)
{
    ClearError();
    mCurrentGroup = group;
    mCurrentGroupList = &GroupList(group);
    mGroupPosition = 0;
}

bool ResourceManager::LoadNextInGroup()
{
    if (HasLoadError() || mCurrentGroupList == nullptr)
        return false;
    while (mGroupPosition < mCurrentGroupList->size()) {
        BaseRes* res = (*mCurrentGroupList)[mGroupPosition++];
        if (res->mFromProgram)
            continue;
        switch (res->mType) {
        case ResType_Image: {
            auto& image = static_cast<ImageRes&>(*res);
            if (image.mImage.GetSharedDDImage() == nullptr)
                return LoadImageResource(image);
            break;
        }
        case ResType_Sound: {
            auto& sound = static_cast<SoundRes&>(*res);
            if (sound.mSoundId == -1)
                return LoadSoundResource(sound);
            break;
        }
        case ResType_Font: {
            auto& font = static_cast<FontRes&>(*res);
            if (!font.mFont)
                return LoadFontResource(font);
            break;
        }
        default:
            break;
        }
    }
    return false;
}

bool ResourceManager::LoadGroupNow(const std::string& group)
{
    // Nothing changes the group's folders while it loads: each is looked at once.
    const Platform::FolderListingSession listings;
    ClearError();
    BeginGroupLoad(group);
    while (LoadNextInGroup()) {
    }
    if (HasLoadError())
        return false;
    mLoadedGroups.insert(group);
    return true;
}

// ---- Images -------------------------------------------------------------------------

bool ResourceManager::LoadImageResource(ImageRes& res)
{
    // The cache's entries are named by file alone: a variant would find
    // another variant's picture there.
    const bool useCache = res.mVariant.empty() && DataCacheIsAvailable();
    const std::string fullPath = useCache ? GetFullPath(res.mPath) : std::string();
    std::unique_ptr<DDImage> cached = useCache ? DDImage::ReadFromCache(fullPath, CacheUser) : nullptr;
    if (cached) {
        // The cache keeps the image as it was prepared: nothing more is applied.
        res.mImage = mApp->SetSharedImage(res.mPath, res.mVariant, std::move(cached), nullptr);
        ResourceLoaded(res);
        return true;
    }

    // The image is stored in the cache below, prepared; not raw by GetImage.
    ImageLib::gAlphaColor = res.mAlphaColor;
    const bool cacheSwitch = mApp->GetDataCacheSwitch();
    mApp->SetDataCacheSwitch(false);
    bool isNew = false;
    SharedImageHandle handle = mApp->GetSharedImage(res.mPath, res.mVariant, &isNew, FormOf(res));
    mApp->SetDataCacheSwitch(cacheSwitch);
    ImageLib::gAlphaColor = DefaultAlphaColor;

    MemoryImage* image = handle.GetImage();
    if (image == nullptr)
        return Fail(FormatString("Failed to load image: %s", res.mPath.c_str()));
    if (isNew) {
        if (!res.mAlphaImage.empty() && !LoadAlphaImage(res, image))
            return false;
        if (!res.mAlphaGridImage.empty() && !LoadAlphaGridImage(res, image))
            return false;
    }

    image->UpdateTransFlags();
    res.mImage = handle;
    image->wantDiscardBits = res.mDiscardBits;
    auto* surfaceImage = dynamic_cast<DDImage*>(image);
    if (res.mDDSurface) {
        image->UpdateTransFlags();
        if (!image->hasAlpha) {
            if (surfaceImage != nullptr)
                surfaceImage->surfaceWanted = true;
            image->wantDiscardBits = true;
        }
    }
    if (res.mPalletize) {
        if (surfaceImage != nullptr && surfaceImage->surface)
            image->wantPalettize = true;
        else
            image->Palletize();
    }
    if (res.mA4R4G4B4)
        image->textureFlags |= TextureA4R4G4B4;
    if (res.mA8R8G8B8)
        image->textureFlags |= TextureA8R8G8B8;
    if (res.mMinSubdivide)
        image->textureFlags |= TextureMinSubdivide;

    const AnimationDescription& described = res.mAnimInfo;
    if (described.type != AnimType::AnimNone) {
        auto anim = std::make_unique<AnimInfo>();
        anim->type = described.type;
        anim->frameDelay = described.frameDelay;
        anim->frameDelays = described.perFrameDelays;
        anim->frameMap = described.frameMap;
        anim->Compute(described.celCount, described.beginDelay, described.endDelay);
        image->animInfo = std::move(anim);
    }
    image->celRows = res.mRows;
    image->celColumns = res.mCols;
    if (image->wantDiscardBits)
        image->DiscardBits();
    if (surfaceImage != nullptr && useCache)
        surfaceImage->WriteToCache(fullPath, CacheUser);
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::LoadAlphaImage(ImageRes& res, MemoryImage* image)
{
    const std::unique_ptr<ImageLib::Image> alpha = ImageLib::LoadImage(res.mAlphaImage, true);
    std::uint32_t* bits = image->GetBits();
    if (!alpha || bits == nullptr)
        return Fail(FormatString("Failed to load image: %s", res.mAlphaImage.c_str()));
    if (alpha->width != image->width || alpha->height != image->height)
        return Fail(FormatString("AlphaImage size mismatch between %s and %s", res.mPath.c_str(),
                                 res.mAlphaImage.c_str()));
    const std::size_t count = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = WithAlphaFrom(bits[i], alpha->bits[i]);
    image->RecordBitsChange();
    return true;
}

bool ResourceManager::LoadAlphaGridImage(ImageRes& res, MemoryImage* image)
{
    const std::unique_ptr<ImageLib::Image> grid = ImageLib::LoadImage(res.mAlphaGridImage, true);
    std::uint32_t* bits = image->GetBits();
    if (!grid || bits == nullptr)
        return Fail(FormatString("Failed to load image: %s", res.mAlphaGridImage.c_str()));
    // A cel grid below one row or column has no cel size the grid could match.
    const int celWidth = res.mCols >= 1 ? image->width / res.mCols : 0;
    const int celHeight = res.mRows >= 1 ? image->height / res.mRows : 0;
    if (celWidth < 1 || celHeight < 1 || grid->width != celWidth || grid->height != celHeight)
        return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res.mPath.c_str(),
                                 res.mAlphaGridImage.c_str()));
    const auto stride = static_cast<std::size_t>(image->width);
    for (int row = 0; row < res.mRows; ++row) {
        for (int column = 0; column < res.mCols; ++column) {
            for (int y = 0; y < celHeight; ++y) {
                std::uint32_t* line = bits + static_cast<std::size_t>(row * celHeight + y) * stride +
                                      static_cast<std::size_t>(column * celWidth);
                const std::uint32_t* alpha = grid->bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(celWidth);
                for (int x = 0; x < celWidth; ++x)
                    line[x] = WithAlphaFrom(line[x], alpha[x]);
            }
        }
    }
    image->RecordBitsChange();
    return true;
}

std::vector<ImageReadAhead::Job> ResourceManager::ImageFilesOf(const std::vector<std::string>& groups) const
{
    std::vector<ImageReadAhead::Job> jobs;
    for (const std::string& group : groups) {
        const ResList* list = GetGroupList(group);
        if (list == nullptr)
            continue;
        for (const BaseRes* res : *list) {
            if (res->mType == ResType_Font) {
                AddFontImageFiles(static_cast<const FontRes&>(*res), jobs);
                continue;
            }
            if (res->mType != ResType_Image || res->mFromProgram)
                continue;
            const auto& image = static_cast<const ImageRes&>(*res);
            // Images the program makes itself, and those loaded already, read no file.
            if (image.mPath.empty() || image.mPath[0] == '!' || image.mImage.GetSharedDDImage() != nullptr)
                continue;
            jobs.push_back({image.mPath, PictureFormFor(FormOf(image)), image.mAlphaColor});
        }
    }
    return jobs;
}

void ResourceManager::AddFontImageFiles(const FontRes& font, std::vector<ImageReadAhead::Job>& jobs)
{
    // As LoadFontResource reads them: a strip as pixels, a description's layers palettized.
    if (font.mSysFont || font.mFont || font.mPath.compare(0, 5, "!ref:") == 0)
        return;
    if (!font.mImagePath.empty()) {
        jobs.push_back({font.mImagePath, PictureFormFor(SharedImageForm::Pixels), ImageLib::gAlphaColor});
        return;
    }
    // Fonts share layer pictures: the first read serves them all.
    const auto listed = [&jobs](const std::string& path) {
        return std::any_of(jobs.begin(), jobs.end(),
                           [&path](const ImageReadAhead::Job& job) { return job.path == path; });
    };
    for (std::string& path : FontData::LayerImagePaths(font.mPath))
        if (!listed(path))
            jobs.push_back({std::move(path), PictureFormFor(SharedImageForm::Palettized), ImageLib::gAlphaColor});
}

SharedImageHandle ResourceManager::LoadImageIfNeeded(const std::string& id)
{
    ImageRes* res = FindImage(id);
    if (res == nullptr)
        return SharedImageHandle();
    if (res->mImage.GetSharedDDImage() != nullptr)
        return res->mImage;
    if (!res->mFromProgram && LoadImageResource(*res))
        return res->mImage;
    return SharedImageHandle();
}

bool ResourceManager::ReplaceImage(const std::string& id, std::unique_ptr<MemoryImage> image)
{
    ImageRes* res = FindImage(id);
    if (res == nullptr)
        return false;
    res->DeleteResource();
    res->mImage.AssignImage(image.release());
    res->mImage.ownsUnshared = true;
    return true;
}

// ---- Sounds ---------------------------------------------------------------------------

bool ResourceManager::LoadSoundResource(SoundRes& res)
{
    SoundManager* sounds = mApp->GetSoundManager();
    if (sounds == nullptr)
        return Fail(FormatString("Failed to load sound: %s", res.mPath.c_str()));
    const int id = sounds->GetFreeSoundId();
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSoundIntoSlot(static_cast<unsigned int>(id), res.mPath))
        return Fail(FormatString("Failed to load sound: %s", res.mPath.c_str()));
    if (res.mVolume >= 0)
        sounds->SetBaseVolume(static_cast<unsigned int>(id), res.mVolume);
    if (res.mPanning != 0)
        sounds->SetBasePan(static_cast<unsigned int>(id), res.mPanning);
    res.mSoundId = id;
    res.mSoundManager = sounds;
    ResourceLoaded(res);
    return true;
}

// ---- Fonts -------------------------------------------------------------------------------

bool ResourceManager::LoadFontResource(FontRes& res)
{
    std::unique_ptr<Font> font;
    if (res.mSysFont) {
        // Old systems drew bold badly: the text is drawn twice instead.
        const bool simulateBold = res.mBold && IsWindows9x();
        std::unique_ptr<SysFont> sysFont =
            SysFont::SysFontStyled(res.mPath, res.mSize, res.mBold && !simulateBold, res.mItalic, res.mUnderline);
        sysFont->shadow = res.mShadow;
        sysFont->doubledStroke = simulateBold;
        font = std::move(sysFont);
    } else if (!res.mImagePath.empty()) {
        std::unique_ptr<DDImage> strip = mApp->GetImage(res.mImagePath, true);
        if (!strip)
            return Fail(FormatString("Failed to load image: %s", res.mImagePath.c_str()));
        font = ImageFont::ImageFontFromStrip(strip.get(), res.mPath);
        res.mImage = std::move(strip);
    } else if (res.mPath.compare(0, 5, "!ref:") == 0) {
        const std::string refId = res.mPath.substr(5);
        const Font* referenced = FindFont(refId);
        if (referenced == nullptr)
            return Fail("Ref font not found: " + refId);
        font = referenced->Duplicate();
    } else {
        const bool useCache = DataCacheIsAvailable();
        const std::string fullPath = useCache ? GetFullPath(res.mPath) : std::string();
        if (std::unique_ptr<ImageFont> cached = useCache ? ImageFont::ReadFromCache(fullPath, CacheUser) : nullptr) {
            res.mFont = std::move(cached);
            ResourceLoaded(res);
            return true;
        }
        auto imageFont = std::make_unique<ImageFont>(mApp, res.mPath);
        // Only a description that loaded is worth keeping: the cache's copy is taken as it is.
        if (useCache && imageFont->GetFontData() != nullptr && imageFont->GetFontData()->loaded)
            imageFont->WriteToCache(fullPath, CacheUser);
        font = std::move(imageFont);
    }

    if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
        if (imageFont->GetFontData() == nullptr || !imageFont->GetFontData()->loaded) {
            font.reset();
            res.mImage.reset();
            return Fail(FormatString("Failed to load font: %s", res.mPath.c_str()));
        }
        if (!res.mTags.empty()) {
            for (const std::string& tag : SplitTags(res.mTags))
                imageFont->AddTag(tag);
            imageFont->EnsureActiveLayers();
        }
    }
    res.mFont = std::move(font);
    ResourceLoaded(res);
    return true;
}

Font* ResourceManager::FindFont(const std::string& id) const
{
    const FontRes* res = FindFontRecord(id);
    return res != nullptr ? res->mFont.get() : nullptr;
}

// ---- Throwing lookups -----------------------------------------------------------------------

SharedImageHandle ResourceManager::GetImageThrow(const std::string& id)
{
    const ImageRes* res = FindImage(id);
    if (res != nullptr && res->mImage.GetImage() != nullptr)
        return res->mImage;
    Fail(FormatString("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

int ResourceManager::GetSoundThrow(const std::string& id)
{
    const SoundRes* res = FindSound(id);
    if (res != nullptr && res->mSoundId != -1)
        return res->mSoundId;
    Fail(FormatString("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontThrow(const std::string& id)
{
    const FontRes* res = FindFontRecord(id);
    if (res != nullptr && res->mFont)
        return res->mFont.get();
    Fail(FormatString("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

} // namespace Kova
