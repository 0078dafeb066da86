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
#include "game/content/PlayField.h"
#include "game/players/GameMode.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/content/GameHelpers.h"
#include "game/looks/ObjLooks.h"
#include "game/physics/Gun.h"
#include "game/presentation/ImageOps.h"
#include "game/catalogue/CatalogueHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Kova {

CharacterMgr::CharacterMgr(CatalogueHost* host) : CharacterCatalogue(host) {}

CharacterMgr::~CharacterMgr() = default;

void CharacterMgr::Load()
{
    ResetState(false);
    AfterRead(CharacterCatalogue::Load());
}

void CharacterMgr::ResetState(bool full)
{
    mPoseHold = 0;
    mCounterHideTicks = 0;
    mFlashTicks = 0;
    mShownCounter = {-2, -2};
    mGlow = false;
    if (full)
        FreeImages();
}

bool CharacterMgr::ReadFile(const std::string& path)
{
    // The catalogue frees the images itself.
    ResetState(false);
    return AfterRead(CharacterCatalogue::ReadFile(path));
}

bool CharacterMgr::AfterRead(bool read)
{
    if (!read) {
        ResetState(false);
        mSelected = 0;
        return false;
    }
    if (mSelected >= GetCharacterCount())
        mSelected = std::max(0, GetCharacterCount() - 1);
    UpdatePose(true);
    return true;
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
    // The board re-picks its interface's panel skin after a selection.
    (void)skin;
}

// ---- Pose ---------------------------------------------------------------------

namespace {

constexpr float FieldOriginX = static_cast<float>(PlayField::X);
constexpr float FieldOriginY = static_cast<float>(PlayField::Y);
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

bool CharacterMgr::SnapTurnFrame()
{
    CharacterInfo* info = GetCharacter(mSelected);
    if (info == nullptr || info->mFrames.empty())
        return false;
    const int last = static_cast<int>(info->mFrames.size()) - 1;
    if (info->mCurFrame == 0 || info->mCurFrame == last)
        return false;
    info->mCurFrame = info->mFacingLeft ? 0 : last;
    UpdatePose(true);
    mPoseHold = 1;
    return true;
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
    field.Translate(PlayField::X + static_cast<int>(shiftX), PlayField::Y + static_cast<int>(shiftY));
    DrawObject(field, *ball);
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
