#include "game/catalogue/CharacterCatalogue.h"

#include "framework/core/Debug.h"
#include "framework/core/MathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ConfigParser.h"
#include "framework/resources/ParserException.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/content/GameHelpers.h"
#include "game/presentation/ImageOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Kova {

namespace {

// The bounds of the pixels with any alpha inside the region, grown by one
// pixel on each side as far as the region allows; empty when there are none.
Rect FindMaskBox(MemoryImage& mask, const Rect& region)
{
    const std::uint32_t* bits = mask.GetBits();
    if (bits == nullptr)
        return Rect();
    const int width = mask.GetWidth();
    int left = region.width;
    int right = -1;
    int top = region.height;
    int bottom = -1;
    for (int y = 0; y < region.height; ++y) {
        const std::uint32_t* row = bits + static_cast<std::size_t>(region.y + y) * width + region.x;
        for (int x = 0; x < region.width; ++x) {
            if ((row[x] >> 24) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return Rect();
    left = std::max(0, left - 1);
    top = std::max(0, top - 1);
    right = std::min(region.width - 1, right + 1);
    bottom = std::min(region.height - 1, bottom + 1);
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

bool IsEmpty(const Rect& rect)
{
    return rect.width <= 0 || rect.height <= 0;
}

// Far beyond any screen or picture, and small enough that a position, an
// offset, an eye point and a frame's lift add up without leaving int.
constexpr int CoordinateLimit = 1 << 20;

// One coordinate of "pos", "charoff" or "eyes"; a bad one is the file's error.
int ReadCoordinate(ConfigParser& parser, ConfigValueReader& value)
{
    const int coordinate = value.ReadInt();
    if (coordinate < -CoordinateLimit || coordinate > CoordinateLimit)
        parser.Error("Coordinate out of range: " + std::to_string(coordinate), true);
    return coordinate;
}

} // namespace

PowerType ParsePowerType(const std::string& name, ConfigParser& parser)
{
    const int type = FindPowerKeyword(name);
    if (type < PowerTypeCount)
        return static_cast<PowerType>(type);
    // A warning only: the parser's own error would end the reading.
    DebugPrint("Unknown powerup type: %s (line %d)\n", name.c_str(), parser.GetKeyLine());
    return PowerNone;
}

void CharacterCatalogue::EnsureBlankImage()
{
    if (mBlankImage)
        return;
    mBlankImage = mHost != nullptr ? mHost->CreateImage(4, 4) : nullptr;
    if (!mBlankImage) {
        mBlankImage = std::make_unique<MemoryImage>();
        mBlankImage->CreateBlank(4, 4);
    }
}

bool CharacterCatalogue::Load()
{
    mBlankImage.reset();
    EnsureBlankImage();
    return ReadFile(DefaultFile);
}


void CharacterCatalogue::FreeImages()
{
    mImages.FreeAll();
    for (CharacterInfo& info : mCharacters) {
        info.mFrames.clear();
        info.mCurFrame = 0;
        info.mPupilImage1 = mBlankImage.get();
        info.mPupilImage2 = mBlankImage.get();
    }
}

void CharacterCatalogue::ResetToDefault()
{
    mCharacters.clear();
    CharacterInfo fallback;
    fallback.mPosX = 320;
    fallback.mPosY = 40;
    fallback.mPupilImage1 = mBlankImage.get();
    fallback.mPupilImage2 = mBlankImage.get();
    mCharacters.push_back(std::move(fallback));
}

bool CharacterCatalogue::ReadFile(const std::string& path)
{
    EnsureBlankImage();
    FreeImages();
    mCharacters.clear();
    mParseEyeCursor = -1;
    mParseFrameCount = 0;

    ConfigParser parser(true);
    CharacterInfo scratch;
    bool inSection = false;
    try {
        parser.OpenFile(path, true);
        while (parser.Next()) {
            switch (parser.GetElementKind()) {
            case ConfigParser::ELEMENT_GROUP_START:
                if (!parser.IsGroup("Character", 1))
                    parser.UnexpectedGroup();
                if (parser.GetGroupName().empty())
                    parser.Error("Need name for character");
                mCharacters.push_back(scratch);
                {
                    CharacterInfo& info = mCharacters.back();
                    info.mName = parser.GetGroupName();
                    info.mPosX += static_cast<float>(mOriginX);
                    info.mPosY += static_cast<float>(mOriginY);
                    info.mPupilImage1 = mBlankImage.get();
                    info.mPupilImage2 = mBlankImage.get();
                }
                mParseEyeCursor = -1;
                inSection = true;
                break;
            case ConfigParser::ELEMENT_KEY:
                ReadKey(parser, inSection ? mCharacters.back() : scratch, inSection);
                break;
            default:
                inSection = false;
                break;
            }
        }
    } catch (const ParserException&) {
        if (mHost != nullptr)
            mHost->ShowError("Character error: " + parser.GetErrorText());
        FreeImages();
        ResetToDefault();
        return false;
    }
    return true;
}

void CharacterCatalogue::ReadKey(ConfigParser& parser, CharacterInfo& info, bool inSection)
{
    ConfigValueReader& value = parser.GetValueReader();
    if (parser.IsKey("image")) {
        ReadImageKey(parser, info);
    } else if (parser.IsKey("eyeimage")) {
        const std::string first = "characters/" + value.GetString(false, true);
        const std::string second = value.SkipChar(',') ? "characters/" + value.GetString(false, true) : first;
        info.mPupilImage1 = LoadKeptImage(parser, first);
        info.mPupilImage2 = LoadKeptImage(parser, second);
    } else if (parser.IsKey("eyes")) {
        ReadEyesKey(parser, info);
    } else if (parser.IsKey("pos")) {
        const int x = ReadCoordinate(parser, value);
        value.ExpectChar(',');
        const int y = ReadCoordinate(parser, value);
        // The template's position is relative: opening a section adds the origin.
        info.mPosX = static_cast<float>(inSection ? x + mOriginX : x);
        info.mPosY = static_cast<float>(inSection ? y + mOriginY : y);
    } else if (parser.IsKey("charoff")) {
        const int x = ReadCoordinate(parser, value);
        value.ExpectChar(',');
        const int y = ReadCoordinate(parser, value);
        if (info.mFrames.empty())
            parser.Error("You need to specify an image first.", true);
        info.mFrames.back().mCharOffX = x;
        info.mFrames.back().mCharOffY = y;
    } else if (parser.IsKey("deleteframe")) {
        const int n = value.ReadInt();
        if (n >= 0 && n < static_cast<int>(info.mFrames.size()))
            info.mFrames.erase(info.mFrames.begin() + n);
    } else if (parser.IsKey("Powerup")) {
        info.mPowerType = ParsePowerType(value.GetString(false, true), parser);
    } else if (parser.IsKey("tweenspeed")) {
        info.mTweenSpeed = value.ReadInt();
    } else if (parser.IsKey("turnline")) {
        info.mTurnLine = value.ReadInt();
    } else if (parser.IsKey("desc")) {
        value.ReadText(info.mDesc);
    } else if (parser.IsKey("TrophyWin")) {
        info.mTrophyWin = value.GetString(false, true);
    } else if (parser.IsKey("TrophyWinAdventure")) {
        info.mTrophyWinAdventure = value.GetString(false, true);
    } else if (parser.IsKey("TrophyWinAce")) {
        info.mTrophyWinAce = value.GetString(false, true);
    } else if (parser.IsKey("TrophyWinAllClear")) {
        info.mTrophyWinAllClear = value.GetString(false, true);
    } else if (parser.IsKey("TrophyWinChallenge")) {
        info.mTrophyWinChallenge = value.GetString(false, true);
    } else if (parser.IsKey("TrophyIdle")) {
        info.mTrophyIdle.push_back(value.GetString(false, true));
    } else if (parser.IsKey("tip")) {
        std::string tip;
        value.ReadText(tip);
        info.mTips.push_back(std::move(tip));
    } else {
        parser.UnexpectedKey();
    }
}

void CharacterCatalogue::ReadEyesKey(ConfigParser& parser, CharacterInfo& info)
{
    ConfigValueReader& value = parser.GetValueReader();
    std::array<int, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0)
            value.ExpectChar(',');
        v[i] = ReadCoordinate(parser, value);
    }
    if (info.mFrames.empty())
        parser.Error("You need to specify an image first.", true);
    if (mParseEyeCursor > 0)
        --mParseEyeCursor;
    const int count = static_cast<int>(info.mFrames.size());
    int index = count - 1;
    int lift = 0;
    if (mParseEyeCursor > 0) {
        index = std::clamp(count - mParseEyeCursor, 0, count - 1);
        // Lines written against the whole strip land in their own frame.
        lift = (mParseFrameCount - mParseEyeCursor) * info.mFrames[static_cast<std::size_t>(index)].mSourceRect.height;
    }
    CharacterFrame& frame = info.mFrames[static_cast<std::size_t>(index)];
    frame.mEye1 = Point{v[0], v[1] - lift};
    frame.mEye2 = Point{v[2], v[3] - lift};
}

std::unique_ptr<MemoryImage> CharacterCatalogue::LoadOrFail(ConfigParser& parser, const std::string& path)
{
    std::unique_ptr<MemoryImage> image = mHost != nullptr ? mHost->LoadImage(path) : nullptr;
    if (!image || image->GetBits() == nullptr)
        parser.Error("Image not found: " + path, true);
    return image;
}

Image* CharacterCatalogue::LoadKeptImage(ConfigParser& parser, const std::string& path)
{
    if (mImages.HasEntry(path))
        return mImages.GetImage(path, nullptr, false);
    std::unique_ptr<MemoryImage> image = LoadOrFail(parser, path);
    Image* kept = image.get();
    mImages.SetImage(path, std::move(image));
    return kept;
}

Image* CharacterCatalogue::FindImage(const std::string& name)
{
    return mImages.HasEntry(name) ? mImages.GetImage(name, nullptr, false) : nullptr;
}

void CharacterCatalogue::ReadImageKey(ConfigParser& parser, CharacterInfo& info)
{
    ConfigValueReader& value = parser.GetValueReader();
    const std::string path = "characters/" + value.GetString(false, true);
    const int frames = value.SkipChar(',') ? value.ReadInt() : 1;

    std::unique_ptr<MemoryImage> image = LoadOrFail(parser, path);
    std::unique_ptr<MemoryImage> mask = LoadOrFail(parser, path + "mask");
    std::unique_ptr<MemoryImage> mask2 = mHost != nullptr ? mHost->LoadImage(path + "mask2") : nullptr;
    if (mask2 && mask2->GetBits() == nullptr)
        mask2.reset();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (mask->GetWidth() != width || mask->GetHeight() != height)
        parser.Error("Mask size must be the same as image size", true);
    if (mask2 && (mask2->GetWidth() != width || mask2->GetHeight() != height))
        parser.Error("Mask2 size must be the same as image size", true);
    if (frames < 1)
        parser.Error("Invalid number of frames", true);
    if (height % frames != 0)
        parser.Error("Image height not divisble by number of frames", true);

    mParseEyeCursor = frames >= 2 ? frames + 1 : 0;
    mParseFrameCount = frames;

    const int frameHeight = height / frames;
    const std::size_t first = info.mFrames.size();
    int packedWidth = 0;
    int rowHeight = 0;
    for (int i = 0; i < frames; ++i) {
        const Rect region(0, i * frameHeight, width, frameHeight);
        CharacterFrame frame;
        frame.mSourceRect = region;
        frame.mMaskBox = FindMaskBox(*mask, region);
        if (IsEmpty(frame.mMaskBox))
            parser.Error(path + "mask messed.", true);
        if (mask2)
            frame.mOverlayBox = FindMaskBox(*mask2, region);
        packedWidth = std::max(packedWidth, frame.mMaskBox.width);
        rowHeight = std::max(rowHeight, frame.mMaskBox.height);
        info.mFrames.push_back(frame);
    }

    std::unique_ptr<MemoryImage> packed = mHost->CreateImage(packedWidth, frames * rowHeight);
    for (int i = 0; i < frames; ++i) {
        CharacterFrame& frame = info.mFrames[first + static_cast<std::size_t>(i)];
        const Rect& box = frame.mMaskBox;
        const int top = i * frameHeight;
        ApplyMaskImage(packed.get(), Rect(box.x, top + box.y, box.width, box.height), mask.get(), image.get(), box.x,
                       top + box.y, i * rowHeight);
        frame.mImage = packed.get();
        frame.mRect = Rect(0, i * rowHeight, box.width, box.height);
        const Rect& over = frame.mOverlayBox;
        if (mask2 && !IsEmpty(over)) {
            std::unique_ptr<MemoryImage> overlay = mHost->CreateImage(over.width, over.height);
            ApplyMaskImage(overlay.get(), Rect(over.x, top + over.y, over.width, over.height), mask2.get(),
                           image.get(), over.x, top + over.y, 0);
            frame.mOverlayImage = overlay.get();
            frame.mOverlayRect = Rect(0, 0, over.width, over.height);
            frame.mOverlayOffsetX = over.x - box.x;
            frame.mOverlayOffsetY = over.y - box.y;
            mImages.AddOwnedImage(std::move(overlay));
        } else if (!mask2) {
            frame.mOverlayImage = packed.get();
            frame.mOverlayRect = frame.mRect;
        }
    }

    // A second "image" of the same character keeps the first packing alive.
    const std::string packedName = PackedImagePrefix + info.mName;
    if (mImages.HasEntry(packedName))
        mImages.AddOwnedImage(std::move(packed));
    else
        mImages.SetImage(packedName, std::move(packed));
}

CharacterInfo* CharacterCatalogue::GetCharacter(int index)
{
    return index >= 0 && index < GetCharacterCount() ? &mCharacters[static_cast<std::size_t>(index)] : nullptr;
}

const CharacterInfo* CharacterCatalogue::GetCharacter(int index) const
{
    return index >= 0 && index < GetCharacterCount() ? &mCharacters[static_cast<std::size_t>(index)] : nullptr;
}

CharacterInfo* CharacterCatalogue::GetCharacterWrapped(int index)
{
    const int count = GetCharacterCount();
    if (count == 0)
        return nullptr;
    const int wrapped = static_cast<int>(((static_cast<long long>(index) % count) + count) % count);
    return &mCharacters[static_cast<std::size_t>(wrapped)];
}

std::string CharacterCatalogue::GetCharacterName(int index) const
{
    const CharacterInfo* info = GetCharacter(index);
    return info != nullptr ? info->mName : std::string();
}

std::string CharacterCatalogue::GetCharacterDesc(int index) const
{
    const CharacterInfo* info = GetCharacter(index);
    return info != nullptr ? info->mDesc : std::string();
}

std::string CharacterCatalogue::GetQuote(int index, int n) const
{
    const CharacterInfo* info = GetCharacter(index);
    if (info == nullptr || info->mTips.empty())
        return std::string();
    const long long count = static_cast<long long>(info->mTips.size());
    return info->mTips[static_cast<std::size_t>(((n % count) + count) % count)];
}

int CharacterCatalogue::FindCharacter(const std::string& name) const
{
    for (int i = 0; i < GetCharacterCount(); ++i) {
        const std::string& own = mCharacters[static_cast<std::size_t>(i)].mName;
        if (own.size() == name.size() && StartsWithNoCase(own, name))
            return i;
    }
    return -1;
}

} // namespace Kova
