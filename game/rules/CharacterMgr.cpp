#include "game/rules/CharacterMgr.h"

#include "framework/core/Debug.h"
#include "framework/core/MathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ConfigParser.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/ParserException.h"
#include "game/content/ResourceIds.h"
#include "game/board/Board.h"
#include "game/board/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/board/CurrentBoard.h"
#include "game/content/GameHelpers.h"
#include "game/physics/Gun.h"
#include "game/presentation/ImageOps.h"
#include "game/rules/AIMgr.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/rules/LogicMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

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

CharacterMgr::CharacterMgr(CatalogueHost* host) : mHost(host) {}

CharacterMgr::~CharacterMgr() = default;

void CharacterMgr::EnsureBlankImage()
{
    if (mBlankImage)
        return;
    mBlankImage = mHost != nullptr ? mHost->CreateImage(4, 4) : nullptr;
    if (!mBlankImage) {
        mBlankImage = std::make_unique<MemoryImage>();
        mBlankImage->CreateBlank(4, 4);
    }
}

void CharacterMgr::Load()
{
    mBlankImage.reset();
    EnsureBlankImage();
    ReadFile(DefaultFile);
}

void CharacterMgr::ResetState(bool full)
{
    mPoseHold = 0;
    mCounterHideTicks = 0;
    mFlashTicks = 0;
    mShownCounter = {-2, -2};
    mGlow = false;
    if (!full)
        return;
    mImages.FreeAll();
    for (CharacterInfo& info : mCharacters) {
        info.mFrames.clear();
        info.mCurFrame = 0;
        info.mPupilImage1 = mBlankImage.get();
        info.mPupilImage2 = mBlankImage.get();
    }
}

void CharacterMgr::ResetToDefault()
{
    mCharacters.clear();
    CharacterInfo fallback;
    fallback.mPosX = 320;
    fallback.mPosY = 40;
    fallback.mPupilImage1 = mBlankImage.get();
    fallback.mPupilImage2 = mBlankImage.get();
    mCharacters.push_back(std::move(fallback));
}

bool CharacterMgr::ReadFile(const std::string& path)
{
    EnsureBlankImage();
    ResetState(true);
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
        ResetState(true);
        ResetToDefault();
        mSelected = 0;
        return false;
    }

    if (mSelected >= GetCharacterCount())
        mSelected = std::max(0, GetCharacterCount() - 1);
    UpdatePose(true);
    return true;
}

void CharacterMgr::ReadKey(ConfigParser& parser, CharacterInfo& info, bool inSection)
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
        const int x = value.ReadInt();
        value.ExpectChar(',');
        const int y = value.ReadInt();
        // The template's position is relative: opening a section adds the origin.
        info.mPosX = static_cast<float>(inSection ? x + mOriginX : x);
        info.mPosY = static_cast<float>(inSection ? y + mOriginY : y);
    } else if (parser.IsKey("charoff")) {
        const int x = value.ReadInt();
        value.ExpectChar(',');
        const int y = value.ReadInt();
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

void CharacterMgr::ReadEyesKey(ConfigParser& parser, CharacterInfo& info)
{
    ConfigValueReader& value = parser.GetValueReader();
    std::array<int, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0)
            value.ExpectChar(',');
        v[i] = value.ReadInt();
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

std::unique_ptr<MemoryImage> CharacterMgr::LoadOrFail(ConfigParser& parser, const std::string& path)
{
    std::unique_ptr<MemoryImage> image = mHost != nullptr ? mHost->LoadImage(path) : nullptr;
    if (!image || image->GetBits() == nullptr)
        parser.Error("Image not found: " + path, true);
    return image;
}

Image* CharacterMgr::LoadKeptImage(ConfigParser& parser, const std::string& path)
{
    if (mImages.HasEntry(path))
        return mImages.GetImage(path, nullptr, false);
    std::unique_ptr<MemoryImage> image = LoadOrFail(parser, path);
    Image* kept = image.get();
    mImages.SetImage(path, std::move(image));
    return kept;
}

Image* CharacterMgr::FindImage(const std::string& name)
{
    return mImages.HasEntry(name) ? mImages.GetImage(name, nullptr, false) : nullptr;
}

void CharacterMgr::ReadImageKey(ConfigParser& parser, CharacterInfo& info)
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

void CharacterMgr::SelectCharacter(int index, int skin)
{
    const int count = GetCharacterCount();
    if (count == 0)
        return;
    if (index < 0) {
        const int rest = static_cast<int>((-static_cast<long long>(index)) % count);
        index = rest == 0 ? 0 : count - rest;
    } else {
        index %= count;
    }
    mTicks = 0;
    if (index != mSelected) {
        mSelected = index;
        UpdatePose(true);
    }
    // todo: InterfaceMgr::UpdatePanelSkin(skin) on the current board's interface manager, once it takes the skin
    (void)skin;
}

CharacterInfo* CharacterMgr::GetCharacter(int index)
{
    return index >= 0 && index < GetCharacterCount() ? &mCharacters[static_cast<std::size_t>(index)] : nullptr;
}

const CharacterInfo* CharacterMgr::GetCharacter(int index) const
{
    return index >= 0 && index < GetCharacterCount() ? &mCharacters[static_cast<std::size_t>(index)] : nullptr;
}

CharacterInfo* CharacterMgr::GetCharacterWrapped(int index)
{
    const int count = GetCharacterCount();
    if (count == 0)
        return nullptr;
    const int wrapped = static_cast<int>(((static_cast<long long>(index) % count) + count) % count);
    return &mCharacters[static_cast<std::size_t>(wrapped)];
}

std::string CharacterMgr::GetCharacterName(int index) const
{
    const CharacterInfo* info = GetCharacter(index);
    return info != nullptr ? info->mName : std::string();
}

std::string CharacterMgr::GetCharacterDesc(int index) const
{
    const CharacterInfo* info = GetCharacter(index);
    return info != nullptr ? info->mDesc : std::string();
}

std::string CharacterMgr::GetQuote(int index, int n) const
{
    const CharacterInfo* info = GetCharacter(index);
    if (info == nullptr || info->mTips.empty())
        return std::string();
    const long long count = static_cast<long long>(info->mTips.size());
    return info->mTips[static_cast<std::size_t>(((n % count) + count) % count)];
}

int CharacterMgr::FindCharacter(const std::string& name) const
{
    for (int i = 0; i < GetCharacterCount(); ++i) {
        const std::string& own = mCharacters[static_cast<std::size_t>(i)].mName;
        if (own.size() == name.size() && StartsWithNoCase(own, name))
            return i;
    }
    return -1;
}

// ---- The board's side -----------------------------------------------------

CharacterScene SceneOf(Board& board)
{
    CharacterScene scene;
    const BoardRules& rules = board.GetRules();
    scene.rulesState = rules.mState;
    scene.stateSteps = rules.mStateSteps;
    scene.replay = rules.mReplay;
    scene.gameMode = board.mGameMode;
    scene.curPlayer = std::clamp(rules.mCurPlayer, 0, 1);
    scene.computerTurn = rules.mComputer[static_cast<std::size_t>(scene.curPlayer)];
    scene.mouseX = board.GetMouseX() - Board::FieldX;
    scene.mouseY = board.GetMouseY() - Board::FieldY;
    if (!board.mWorld.mBalls.empty() && board.mWorld.mBalls.front()) {
        scene.ballInPlay = true;
        scene.ballX = board.mWorld.mBalls.front()->GetCenterX();
        scene.ballY = board.mWorld.mBalls.front()->GetCenterY();
    }
    scene.hasAimPoint = board.mAIMgr != nullptr && board.mAIMgr->GetAimPoint(scene.aimX, scene.aimY);
    scene.boardDialogUp = board.mBoardDialogUp;
    scene.characterForced = board.mCharacterForced;
    scene.currentStage = board.mHost.GetCurrentStage();
    scene.levelsSinceResume = board.mLevelsSinceResume;
    scene.frameCounter = board.mBoardUpdateCount;
    scene.powerType = rules.mPlayerPowers[static_cast<std::size_t>(scene.curPlayer)];
    scene.replayCatchUp = board.mReplayCatchUp;
    // todo: InterfaceMgr's panel skin once the interface keeps one
    scene.panelSkin = 0;
    scene.gun = board.mWorld.mGun.Get();
    if (const auto* logic = dynamic_cast<const LogicMgr*>(&rules)) {
        scene.lastBallX = logic->mBallX;
        scene.lastBallY = logic->mBallY;
        if (scene.powerType >= 0 && scene.powerType < PowerTypeCount)
            scene.powerTurns = logic->PowerTurns(scene.powerType, scene.curPlayer);
        scene.greenHitThisShot = logic->mGreenHitThisShot;
        scene.statusTextShown = !logic->mStatusText.empty();
        scene.fireCocked = logic->mFireCocked;
        scene.fireRequested = logic->mFireRequested;
        scene.loadDelay = logic->mLoadDelay;
    }
    return scene;
}

// ---- Pose ---------------------------------------------------------------------

namespace {

constexpr float FieldOriginX = static_cast<float>(Board::FieldX);
constexpr float FieldOriginY = static_cast<float>(Board::FieldY);
// A point this near the eyes (the box reaches this far beyond them and is this
// tall), or above the frame within this much of its left edge, centres the pupils.
constexpr int OverEyesMargin = 50;
constexpr int OverEyesHeight = 90;
constexpr int OverHeadHalfWidth = 150;
// Eye pixels up to this alpha are the open part the pupils move in.
constexpr std::uint32_t OpenEyeAlpha = 99;
constexpr int EndFrameHold = 20;

void MovePupil(std::array<float, 2>& pupil, const std::array<float, 2>& target)
{
    const float dx = target[0] - pupil[0];
    const float dy = target[1] - pupil[1];
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < 1.0f) {
        pupil = target;
        return;
    }
    const float step = std::clamp(distance * 0.5f, 0.5f, 3.0f);
    pupil[0] += dx / distance * step;
    pupil[1] += dy / distance * step;
}

// Blinks are dark in the even halves of their period.
bool IsDarkPhase(int ticks, int period)
{
    return (ticks / period) % 2 == 0;
}

} // namespace

const CharacterFrame* CharacterMgr::GetCurrentFrame() const
{
    const CharacterInfo* info = GetCharacter(mSelected);
    if (info == nullptr || info->mFrames.empty())
        return nullptr;
    const int last = static_cast<int>(info->mFrames.size()) - 1;
    return &info->mFrames[static_cast<std::size_t>(std::clamp(info->mCurFrame, 0, last))];
}

void CharacterMgr::FrameOrigin(const CharacterInfo& info, const CharacterFrame& frame, float& left,
                               float& top) const
{
    left = info.mPosX - static_cast<float>(frame.mSourceRect.width / 2) + static_cast<float>(frame.mCharOffX);
    top = info.mPosY - static_cast<float>(frame.mSourceRect.height / 2) + static_cast<float>(frame.mCharOffY);
}

bool CharacterMgr::IsPointOverCharacter(float x, float y) const
{
    const CharacterFrame* frame = GetCurrentFrame();
    if (frame == nullptr)
        return false;
    float left = 0;
    float top = 0;
    FrameOrigin(*GetCharacter(mSelected), *frame, left, top);
    if (y <= top && x >= left - OverHeadHalfWidth && x <= left + OverHeadHalfWidth)
        return true;
    const int x0 = static_cast<int>(static_cast<float>(frame->mEye1.x - OverEyesMargin) + left);
    const int x1 = static_cast<int>(static_cast<float>(frame->mEye2.x + OverEyesMargin) + left);
    const int y0 = static_cast<int>(static_cast<float>(frame->mEye1.y - OverEyesMargin) + top);
    const int y1 = y0 + OverEyesHeight;
    return x >= static_cast<float>(x0) && x <= static_cast<float>(x1) && y >= static_cast<float>(y0) &&
           y <= static_cast<float>(y1);
}

void CharacterMgr::LookAt(const CharacterFrame& frame, const Point& eye, const Image* pupil, float left, float top,
                          std::array<float, 2>& target) const
{
    // From the middle of the eyes (one eye alone: that eye) toward the eye point.
    const Point& first = frame.mEye1.x >= 0 ? frame.mEye1 : frame.mEye2;
    const Point& other = frame.mEye2.x >= 0 ? frame.mEye2 : frame.mEye1;
    const float midX = static_cast<float>(first.x + other.x) * 0.5f;
    const float midY = static_cast<float>(first.y + other.y) * 0.5f;
    float dx = mEyePointX - left - midX;
    float dy = mEyePointY - top - midY;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0) {
        dx /= length;
        dy /= length;
    }
    if (std::fabs(dx) <= 0.1f && std::fabs(dy) <= 0.1f)
        return;
    const float eyeX = static_cast<float>(eye.x);
    const float eyeY = static_cast<float>(eye.y);
    if (mTargetOverCharacter) {
        target = {left + eyeX, top + eyeY};
        return;
    }

    // Whole steps through the open part of the eye, in the source frame's
    // pixels; the packed part holds the mask box of them.
    auto* packed = dynamic_cast<MemoryImage*>(frame.mImage);
    const std::uint32_t* bits = packed != nullptr ? packed->GetBits() : nullptr;
    const Rect& box = frame.mMaskBox;
    int k = 0;
    const int limit = box.width + box.height + 2;
    while (bits != nullptr && k < limit) {
        const float fx = eyeX + static_cast<float>(k + 1) * dx;
        const float fy = eyeY + static_cast<float>(k + 1) * dy;
        if (fx < 0 || fy < 0)
            break;
        const int px = static_cast<int>(fx) - box.x;
        const int py = static_cast<int>(fy) - box.y;
        if (px < 0 || py < 0 || px >= box.width || py >= box.height)
            break;
        const std::size_t row = static_cast<std::size_t>(frame.mRect.y + py);
        const std::size_t at = row * static_cast<std::size_t>(packed->GetWidth()) +
                               static_cast<std::size_t>(frame.mRect.x + px);
        if ((bits[at] >> 24) > OpenEyeAlpha)
            break;
        ++k;
    }
    const int pupilWidth = pupil != nullptr ? pupil->GetWidth() : 0;
    k = std::max(0, k - (pupilWidth / 2 + 1));
    target = {left + eyeX + static_cast<float>(k) * dx, top + eyeY + static_cast<float>(k) * dy};
}

void CharacterMgr::UpdatePose(bool snap)
{
    CharacterInfo* info = GetCharacter(mSelected);
    if (info == nullptr || info->mFrames.empty())
        return;
    const int last = static_cast<int>(info->mFrames.size()) - 1;
    info->mCurFrame = std::clamp(info->mCurFrame, 0, last);
    const CharacterFrame& frame = info->mFrames[static_cast<std::size_t>(info->mCurFrame)];
    float left = 0;
    float top = 0;
    FrameOrigin(*info, frame, left, top);

    if (frame.mEye1.x >= 0)
        LookAt(frame, frame.mEye1, info->mPupilImage1, left, top, mPupilTarget1);
    if (frame.mEye2.x >= 0)
        LookAt(frame, frame.mEye2, info->mPupilImage2, left, top, mPupilTarget2);

    if (snap) {
        const bool between = info->mCurFrame != 0 && info->mCurFrame != last;
        mPoseHold = last + 1 > 2 && between ? info->mTweenSpeed : EndFrameHold;
        mPupil1 = mPupilTarget1;
        mPupil2 = mPupilTarget2;
    } else {
        MovePupil(mPupil1, mPupilTarget1);
        MovePupil(mPupil2, mPupilTarget2);
    }

    if (last < 1 || mPoseHold != 0 || mTurning)
        return;
    int v = static_cast<int>(left + static_cast<float>(frame.mSourceRect.width / 2));
    if (!snap)
        v += info->mFacingLeft ? info->mTurnLine : -info->mTurnLine;
    const int turned = static_cast<float>(v) > mEyePointX ? std::max(0, info->mCurFrame - 1)
                                                           : std::min(last, info->mCurFrame + 1);
    if (turned == info->mCurFrame)
        return;
    info->mCurFrame = turned;
    info->mFacingLeft = mEyePointX < static_cast<float>(v);
    mTurning = true;
    UpdatePose(true);
    mTurning = false;
}

void CharacterMgr::SnapTurnFrame()
{
    CharacterInfo* info = GetCharacter(mSelected);
    if (info == nullptr || info->mFrames.empty())
        return;
    const int last = static_cast<int>(info->mFrames.size()) - 1;
    if (info->mCurFrame == 0 || info->mCurFrame == last)
        return;
    info->mCurFrame = info->mFacingLeft ? 0 : last;
    UpdatePose(true);
    mPoseHold = 1;
    if (Board* board = GetCurrentBoard())
        board->MarkDirty();
}

void CharacterMgr::UpdatePoseTimer()
{
    if (mPoseHold <= 0)
        return;
    if (--mPoseHold == 0)
        UpdatePose(false);
}

void CharacterMgr::StartFlyIn(int fromX, int fromY, int ticks)
{
    mFlyFromX = fromX;
    mFlyFromY = fromY;
    mFlyTotal = std::max(0, ticks);
    mFlyTicks = mFlyTotal;
}

void CharacterMgr::Update()
{
    if (mPoseHold > 0)
        --mPoseHold;
    if (mCounterHideTicks > 0)
        --mCounterHideTicks;
    if (mFlashTicks > 0)
        --mFlashTicks;
    ++mTicks;
    mGlowAlpha = std::clamp(mGlowAlpha + (mGlow ? 0.1f : -0.1f), 0.0f, 1.0f);

    if (mFlyTicks > 0) {
        --mFlyTicks;
        CharacterInfo* info = GetCharacter(mSelected);
        if (mFlyTotal - 5 < mFlyTicks && info != nullptr && !info->mFrames.empty()) {
            // The portrait arrives facing its last frame.
            info->mCurFrame = static_cast<int>(info->mFrames.size()) - 1;
            UpdatePose(true);
            mPoseHold = 1;
            return;
        }
    }
    UpdatePose(false);
}

void CharacterMgr::UpdateEyeTarget(Board& board, bool force)
{
    UpdateEyeTarget(SceneOf(board), force);
}

void CharacterMgr::UpdateEyeTarget(const CharacterScene& scene, bool force)
{
    if (scene.rulesState == RulesZenSearch)
        return;
    float x = static_cast<float>(scene.mouseX);
    float y = static_cast<float>(scene.mouseY);
    if (scene.rulesState == RulesBallInPlay && scene.ballInPlay) {
        x = scene.ballX;
        y = scene.ballY;
    } else if (scene.rulesState == RulesBallInPlay || scene.rulesState == RulesShotEnd ||
               scene.rulesState == RulesCoinFlip) {
        x = scene.lastBallX;
        y = scene.lastBallY;
    } else {
        if (scene.replay && !force)
            return;
        bool fromSearch = false;
        if (scene.computerTurn) {
            if (scene.hasAimPoint) {
                x = scene.aimX;
                y = scene.aimY;
                fromSearch = true;
            } else if (!force) {
                return;
            }
        }
        // Judged on the previous point: a point over the portrait centres the pupils.
        mTargetOverCharacter = (scene.gameMode == GameModeDemonstration && !fromSearch) ||
                               IsPointOverCharacter(mEyePointX, mEyePointY);
    }
    mEyePointX = x + FieldOriginX;
    mEyePointY = y + FieldOriginY;
}

// ---- Power counter and drawing --------------------------------------------------

void CharacterMgr::UpdatePowerCounter(const CharacterScene& scene)
{
    const bool aiming = scene.rulesState == RulesAiming;
    // Outside aiming the turn being played is already spent.
    const int spent = !aiming && scene.powerTurns > 0 ? scene.powerTurns - 1 : scene.powerTurns;
    int value = -1;
    bool lit = false;
    switch (scene.powerType) {
    case PowerGuide:
    case PowerChainLightning:
        value = spent;
        lit = value > 0;
        break;
    case PowerFlippers:
    case PowerPyramid:
    case PowerSpookyBall:
        value = scene.powerTurns;
        lit = value > 0;
        break;
    case PowerMultiball:
    case PowerSpaceBlast:
    case PowerFlowerPower:
        lit = scene.greenHitThisShot;
        break;
    case PowerZenBall:
    case PowerFireball:
        value = spent;
        lit = scene.statusTextShown;
        break;
    default:
        break;
    }
    mPowerLit = lit;
    int& shown = mShownCounter[static_cast<std::size_t>(std::clamp(scene.curPlayer, 0, 1))];
    if (value != shown) {
        // The first value after a reset appears without blinking.
        if (shown != -2)
            mCounterHideTicks = CounterHideTicks;
        shown = value;
    }
}

void CharacterMgr::DrawPortrait(Graphics& g, Board& board)
{
    DrawPortrait(g, SceneOf(board));
}

void CharacterMgr::DrawPortrait(Graphics& g, const CharacterScene& scene)
{
    if (scene.boardDialogUp)
        return;
    if (scene.rulesState == RulesLevelIntro) {
        const bool resumedAdventure = scene.gameMode == GameModeAdventure && scene.currentStage != 10 &&
                                      scene.levelsSinceResume > 1;
        if (!scene.characterForced && scene.gameMode != GameModeDemonstration && !resumedAdventure)
            return;
    }
    mPortraitShown = true;
    const CharacterInfo* info = GetCharacter(mSelected);
    const CharacterFrame* frame = GetCurrentFrame();
    if (info == nullptr || frame == nullptr)
        return;

    float left = 0;
    float top = 0;
    FrameOrigin(*info, *frame, left, top);
    g.PushState();
    float shiftX = 0;
    float shiftY = 0;
    if (mFlyTicks > 0 && mFlyTotal > 0) {
        const float f = static_cast<float>(mFlyTicks) / static_cast<float>(mFlyTotal);
        const float fromX = static_cast<float>(mFlyFromX - frame->mSourceRect.width / 2);
        const float fromY = static_cast<float>(mFlyFromY - frame->mSourceRect.height / 2);
        shiftX = (fromX - left) * f;
        shiftY = (fromY - top) * f;
    } else {
        g.ClipRect(PortraitClipX, PortraitClipY, PortraitClipWidth, PortraitClipHeight);
    }
    const float x = left + shiftX + static_cast<float>(frame->mMaskBox.x);
    const float y = top + shiftY + static_cast<float>(frame->mMaskBox.y);
    g.DrawImageSrc(frame->mImage, static_cast<int>(x), static_cast<int>(y), frame->mRect);

    const bool eyes[2] = {frame->mEye1.x >= 0, frame->mEye2.x >= 0};
    const std::array<float, 2>* pupils[2] = {&mPupil1, &mPupil2};
    Image* const pupilImages[2] = {info->mPupilImage1, info->mPupilImage2};
    if (mGlowAlpha < 1.0f) {
        for (int i = 0; i < 2; ++i) {
            Image* pupil = pupilImages[i];
            if (!eyes[i] || pupil == nullptr)
                continue;
            g.DrawImageF(pupil, (*pupils[i])[0] + shiftX - static_cast<float>(pupil->GetWidth()) / 2.0f,
                         (*pupils[i])[1] + shiftY - static_cast<float>(pupil->GetHeight()) / 2.0f);
        }
    }
    Image* glow = Res::IMAGE_CHR_YINYANGEYE;
    if ((mGlow || mGlowAlpha > 0) && glow != nullptr) {
        const bool fading = mGlowAlpha < 1.0f;
        if (fading) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, static_cast<int>(mGlowAlpha * 255.0f)));
        }
        const double angle = -0.05 * static_cast<double>(scene.frameCounter);
        for (int i = 0; i < 2; ++i) {
            if (!eyes[i])
                continue;
            g.DrawImageRotatedF(glow, (*pupils[i])[0] + shiftX - static_cast<float>(glow->GetWidth()) / 2.0f,
                                (*pupils[i])[1] + shiftY - static_cast<float>(glow->GetHeight()) / 2.0f, angle);
        }
        if (fading)
            g.SetColorizeImages(false);
    }
    if (frame->mOverlayImage != nullptr)
        g.DrawImageSrc(frame->mOverlayImage, static_cast<int>(x) + frame->mOverlayOffsetX,
                       static_cast<int>(y) + frame->mOverlayOffsetY, frame->mOverlayRect);
    g.PopState();
}

void CharacterMgr::DrawPowerCounter(Graphics& g, Board& board)
{
    DrawPowerCounter(g, SceneOf(board));
}

void CharacterMgr::DrawPowerCounter(Graphics& g, const CharacterScene& scene)
{
    if (!mPortraitShown || mFlyTicks > 0)
        return;
    const bool blinking = scene.powerType == PowerZenBall || scene.powerType == PowerFireball;
    const bool dark = (mFlashTicks > 0 && IsDarkPhase(mFlashTicks, 20)) || (blinking && IsDarkPhase(mTicks, 30));
    if (Image* banner = Res::IMAGE_IP_POWERUPBANNER; banner != nullptr && mPowerLit && !dark)
        g.DrawImageCel(banner, 343, 1, std::clamp(mSelected, 0, 10));

    const int shown = mShownCounter[static_cast<std::size_t>(std::clamp(scene.curPlayer, 0, 1))];
    if (shown < 0 || shown >= CounterLimit)
        return;
    if (Res::IMAGE_INT_COUNTER != nullptr)
        g.DrawImage(Res::IMAGE_INT_COUNTER, 382, 17);
    Font* font = Res::FONT_OVERLOAD10OUTLINE;
    if (font == nullptr || (mCounterHideTicks > 0 && IsDarkPhase(mCounterHideTicks, 30)))
        return;
    const std::string text = std::to_string(shown);
    g.PushState();
    g.SetFont(font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(text, 400 - font->StringWidth(text) / 2, 32);
    g.PopState();
}

void CharacterMgr::DrawShooter(Graphics& g, Board& board)
{
    DrawShooter(g, SceneOf(board));
}

void CharacterMgr::DrawShooter(Graphics& g, const CharacterScene& scene)
{
    UpdatePowerCounter(scene);
    const int k = std::clamp(GetCharacterOrder(scene.panelSkin), 0, 9);
    if (Image* back = Res::IMAGE_IP_SHOOTERBACK) {
        Rect cel = back->GetCelRect(k);
        cel.height -= 1;
        g.DrawImageSrc(back, 333, 25, cel);
    }
    if (Image* orbGlow = Res::IMAGE_IP_ORBGLOW; orbGlow != nullptr && mPowerLit)
        g.DrawImageCel(orbGlow, 359, 31, k);

    Gun* gun = scene.gun;
    if (gun == nullptr)
        return;
    int row = 0;
    if (scene.fireCocked || scene.fireRequested)
        row = 1;
    else if (scene.rulesState == RulesBallInPlay && scene.stateSteps < 4 &&
             (!scene.replay || scene.replayCatchUp < 10))
        row = 2;

    // The row hangs from the pivot, its centre 72 along the barrel.
    constexpr float RowCentreDistance = 72;
    const float pivotX = gun->mCenterX + FieldOriginX;
    const float pivotY = gun->mCenterY + FieldOriginY;
    const float halfWidth = static_cast<float>(PanelWidth) / 2.0f;
    const float halfHeight = static_cast<float>(PanelRowHeight) / 2.0f;
    if (mPanelImage) {
        const float angle = gun->mBarrelAngle + std::numbers::pi_v<float> / 2.0f;
        g.DrawImageRotatedAroundF(mPanelImage.get(), pivotX - halfWidth, pivotY + RowCentreDistance - halfHeight,
                                  halfWidth, halfHeight - RowCentreDistance, angle,
                                  Rect(0, row * PanelRowHeight, PanelWidth, PanelRowHeight));
    }

    Ball* ball = gun->mLoadedBall.Get();
    if (row == 1 || ball == nullptr)
        return;
    float shiftX = 0;
    float shiftY = 0;
    if (scene.loadDelay != 0) {
        if (scene.loadDelay < 26)
            return;
        // Still rolling in from behind the barrel.
        float x = gun->mCenterX + gun->mBarrelOffset + gun->mBallGap + ball->mRadius +
                  2.0f * static_cast<float>(scene.loadDelay) - 60.0f;
        float y = gun->mCenterY;
        RotatePoint(x, y, gun->mCenterX, gun->mCenterY, gun->mBarrelAngle);
        shiftX = x - gun->mHoldX;
        shiftY = y - gun->mHoldY;
    }
    Graphics field(g);
    field.Translate(Board::FieldX + static_cast<int>(shiftX), Board::FieldY + static_cast<int>(shiftY));
    ball->Draw(field);
}

void CharacterMgr::RenderPanel(int skin)
{
    if (!mPanelImage) {
        mPanelImage = mHost != nullptr ? mHost->CreateImage(PanelWidth, PanelRows * PanelRowHeight) : nullptr;
        if (!mPanelImage) {
            mPanelImage = std::make_unique<MemoryImage>();
            mPanelImage->CreateBlank(PanelWidth, PanelRows * PanelRowHeight);
        }
    }
    mPanelImage->ClearBits();
    Graphics g(mPanelImage.get());
    if (Res::IMAGE_IP_SEAMS != nullptr)
        for (int row = 0; row < PanelRows; ++row)
            g.DrawImageCel(Res::IMAGE_IP_SEAMS, 0, 1 + row * PanelRowHeight, skin);
    if (Res::IMAGE_IP_SHOOTER != nullptr)
        for (int row = 0; row < PanelRows; ++row)
            g.DrawImageCel(Res::IMAGE_IP_SHOOTER, 10, 3 + row * PanelRowHeight, row);
}

// ---- Saved state --------------------------------------------------------------

void CharacterMgr::Sync(DataSync& sync)
{
    const int version = sync.GetVersion();
    sync.SyncInt32(mSelected);
    if (sync.IsReading() && (mSelected < 0 || mSelected > LastCharacterId))
        throw DataReaderException("Bad character.");
    if (version >= 39) {
        sync.SyncInt32(mFlashTicks);
        sync.SyncInt32(mCounterHideTicks);
    } else if (sync.IsReading()) {
        mFlashTicks = 0;
        mCounterHideTicks = 0;
    }
    if (version >= 48) {
        sync.SyncBool(mGlow);
        sync.ResetBitPacking();
    }
    if (!sync.IsReading())
        return;
    mTicks = 0;
    mShownCounter = {-2, -2};
    mGlowAlpha = mGlow ? 1.0f : 0.0f;
    SelectCharacter(mSelected, 0);
}

} // namespace Kova
