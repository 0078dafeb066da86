#include "game/board/BoardDraw.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Matrix3.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/board/Board.h"
#include "game/rules/CharacterMgr.h"
#include "game/match/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/SlotMachineDialog.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/GunLook.h"
#include "game/looks/ObjDrawer.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/Gun.h"
#include "game/physics/PegInfo.h"
#include "game/physics/Poly.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SpeechBubble.h"
#include "game/rules/CharacterMgr.h"

#include <cstdlib>
#include <map>

namespace Kova {
namespace {

constexpr Color Black{0, 0, 0, 255};
constexpr Color White{255, 255, 255, 255};
// Objects whose draw-sort centres tie keep their list order.
using SortedByCentre = std::multimap<float, PhysObj*>;
constexpr int FadeEndUpdate = 70;
constexpr int FadeStartUpdate = 10;
constexpr int FadeLength = 60;
constexpr double YinYangTurnPerUpdate = 0.0628;

int DialogCount()
{
    return AppInstance != nullptr ? AppInstance->GetDialogCount() : 0;
}

void DrawColorized(Graphics& g, Image* image, int x, int y, int alpha)
{
    g.SetColorizeImages(true);
    g.SetColor({255, 255, 255, alpha});
    g.DrawImage(image, x, y);
    g.SetColorizeImages(false);
    g.SetColor(White);
}

bool IsGlowing(const PhysObj& object)
{
    const PegInfo* peg = object.mPegInfo.Get();
    return peg != nullptr && (peg->mHitSteps != 0 || peg->mHighlightSteps != 0 || peg->mPegType == PegTypePurple ||
                              peg->mPegType == PegTypeGreen);
}

} // namespace

D3DInterface* GetDisplayTransforms()
{
    if (AppInstance == nullptr)
        return nullptr;
    DDInterface* display = AppInstance->GetDDInterface();
    return display != nullptr ? display->d3dInterface.get() : nullptr;
}

void PushDisplayTransform(const Matrix3& matrix)
{
    if (D3DInterface* d3d = GetDisplayTransforms())
        d3d->PushTransform(matrix);
}

void PopDisplayTransform()
{
    if (D3DInterface* d3d = GetDisplayTransforms())
        d3d->PopTransform();
}


void DrawBackShadow(Graphics& g, int x, int y, bool bottomStripOnly)
{
    Image* image = Res::IMAGE_INT_BACKSHADOW;
    if (image == nullptr)
        return;
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    g.Translate(x, y);
    if (bottomStripOnly) {
        g.DrawImageSrc(image, 0, h - 26, Rect(0, h - 26, w, 26));
    } else {
        const Rect pieces[] = {{0, 0, 30, h - 25},
                               {30, 0, 205, 25},
                               {235, 0, 173, 108},
                               {408, 0, 207, 25},
                               {615, 0, w - 615, h - 25}};
        for (const Rect& piece : pieces)
            if (piece.width > 0 && piece.height > 0)
                g.DrawImageSrc(image, piece.x, piece.y, piece);
    }
    g.Translate(-x, -y);
}

void BakeBackShadowStrip(MemoryImage& image, int x, int y)
{
    Graphics g(&image);
    DrawBackShadow(g, image.GetWidth() / 2 - x + 1, image.GetHeight() / 2 - y + 10, true);
    image.RecordBitsChange();
}

void Board::SortDrawList()
{
    for (std::vector<PhysObj*>& layer : mDrawLayers)
        layer.clear();
    SortedByCentre sorted;
    for (const RefPtr<PhysObj>& ref : mMatch.GetWorld().GetObjects()) {
        PhysObj* object = ref.Get();
        if (IsGlowing(*object))
            mDrawLayers[5].push_back(object);
        if (!object->mVisible)
            continue;
        if (object->mBackground) {
            mDrawLayers[0].push_back(object);
            continue;
        }
        mDrawLayers[1].push_back(object);
        if (object->mForeground)
            mDrawLayers[object->mForeground2 ? 4 : 3].push_back(object);
        else if (object->mDrawSort)
            sorted.emplace(object->GetCenterY(), object);
        else if (object->mShapeKind != ShapeKindMovingBall)
            mDrawLayers[2].push_back(object);
    }
    for (const auto& [centre, object] : sorted)
        mDrawLayers[2].push_back(object);
}

bool Board::PushZoomTransform(Graphics& g)
{
    if (!(mMatch.GetZoomState().mZoom > 0) || !IsDrawing3D(g) || !mMatch.GetZoomState().mZoomEnabled)
        return false;
    Matrix3 matrix;
    matrix.Translate(-mMatch.GetZoomState().mZoomCenterX, -mMatch.GetZoomState().mZoomCenterY);
    matrix.Scale(1 + mMatch.GetZoomState().mZoom, 1 + mMatch.GetZoomState().mZoom);
    matrix.Translate(mMatch.GetZoomState().mZoomCenterX, mMatch.GetZoomState().mZoomCenterY);
    PushDisplayTransform(matrix);
    return true;
}

void Board::Draw(Graphics& g)
{
    if (IsEditorOpen())
        return;
    if (mMatch.GetOpening().demoHold != 0 && mMatch.GetLevel().mGameMode == GameModeDemonstration) {
        DrawScreensaverCountdown(g);
        return;
    }
    if (mView.mShakeTicks != 0) {
        mView.mShakeOffsetX = std::rand() % 32768 % 5 - 2;
        mView.mShakeOffsetY = std::rand() % 32768 % 5 - 2;
    } else {
        mView.mShakeOffsetX = mView.mShakeOffsetY = 0;
    }
    g.Translate(mView.mShakeOffsetX, mView.mShakeOffsetY);

    Graphics field(g);
    field.ClipRect(FieldX, FieldY, FieldWidth, FieldHeight);
    field.Translate(FieldX, FieldY);
    Graphics effects(g);
    effects.Translate(FieldX, FieldY);
    SortDrawList();
    const bool zoomed = PushZoomTransform(g);
    if (zoomed)
        field.SetClipRect(-100000, -100000, 200000, 200000);

    BoardRules& rules = mMatch.GetRules();
    if (!mMatch.GetLevel().mLargeBackground || gEditorViewMode == ViewModeOutlines) {
        g.SetColor(Black);
        g.FillRect(FieldX, FieldY, FieldWidth, FieldHeight);
        g.SetColor(White);
    }
    for (PhysObj* object : mDrawLayers[0])
        mObjDrawer->Draw(field, *object);
    rules.Draw(g);
    DrawPlayFieldPicture(IsDrawing3D(g));
    mMatch.GetEffects().DrawLayer(effects, -1);
    for (PhysObj* object : mDrawLayers[1])
        mObjDrawer->DrawShadow(field, *object);
    for (PhysObj* object : mDrawLayers[2])
        mObjDrawer->Draw(field, *object);

    if (!rules.mSetup.mReplay && mStepping.mBoardUpdateCount < FadeEndUpdate) {
        const int a = std::max(0, mStepping.mBoardUpdateCount - FadeStartUpdate);
        g.SetColor({0, 0, 0, 255 - a * 255 / FadeLength});
        g.FillRect(FieldX, FieldY, FieldWidth, FieldHeight);
        g.SetColor(White);
    }
    mMatch.GetEffects().DrawLayer(effects, 0);
    mMatch.GetTexts().Draw(effects, -1);
    for (const RefPtr<Ball>& ball : mMatch.GetWorld().GetBalls())
        if (ball->mVisible)
            mObjDrawer->Draw(field, *ball);

    // A guide that ends along the field's sides goes under the HUD.
    const bool guideWanted = mInputFilter.mMouseInPlayArea || rules.IsComputerTurn();
    const bool showGuide = rules.GetFlow().mState == RulesAiming || rules.GetFlow().mState == RulesZenSearch;
    const bool guideEarly = guideWanted && (mMatch.GetWorld().GetGun()->mFirstHitX < 20 || mMatch.GetWorld().GetGun()->mFirstHitX > 630);
    if (guideEarly)
        GunLook::DrawGuide(effects, *mMatch.GetWorld().GetGun(), showGuide);
    rules.DrawLightningRod(field);
    for (PhysObj* object : mDrawLayers[3])
        mObjDrawer->Draw(field, *object);
    for (PhysObj* object : mDrawLayers[5])
        mObjDrawer->DrawPegGlow(field, *object);
    mMatch.GetEffects().DrawLayer(effects, 1);
    DrawTitleCard(g, field);

    DrawBackShadow(g, 76, 49, false);
    if (mMatch.GetCharacters() != nullptr) {
        mMatch.GetCharacters()->DrawShooter(g, mMatch.GetCharacterScene());
        if (mMatch.GetOpening().holdTicks != 0 && mMatch.GetCharacters()->IsFlyingIn())
            QueueOverlay(2);
        else
            mMatch.GetCharacters()->DrawPortrait(g, mMatch.GetCharacterScene());
    }
    mInterfaceMgr->Draw(g);
    mInterfaceMgr->DrawShotMeter(g);
    if (mMatch.GetCharacters() != nullptr)
        mMatch.GetCharacters()->DrawPowerCounter(g, mMatch.GetCharacterScene());
    if (!guideEarly && guideWanted)
        GunLook::DrawGuide(effects, *mMatch.GetWorld().GetGun(), showGuide);
    for (PhysObj* object : mDrawLayers[4])
        mObjDrawer->Draw(field, *object);
    mMatch.GetTexts().Draw(effects, 0);
    mMatch.GetTexts().Draw(effects, 1);
    rules.DrawFlipperHint(g);

    // The launcher area again, unclipped, so a ball above the field's top edge shows.
    for (const RefPtr<Ball>& ball : mMatch.GetWorld().GetBalls()) {
        if (ball->IntersectsRect(Board::LauncherArea))
            mObjDrawer->Draw(effects, *ball);
        if (rules.IsZenThisShot() && Res::IMAGE_YINYANG != nullptr) {
            Image* sign = Res::IMAGE_YINYANG;
            const float x = ball->mDrawPos.x - static_cast<float>(sign->GetWidth() / 2);
            const float y = ball->mDrawPos.y - static_cast<float>(sign->GetHeight() / 2);
            effects.SetDrawMode(DrawMode::Additive);
            if (IsDrawing3D(effects))
                effects.DrawImageRotatedF(sign, x, y, (mUpdateCount % 100) * YinYangTurnPerUpdate);
            else
                effects.DrawImageF(sign, x, y);
            effects.SetDrawMode(DrawMode::Normal);
        }
    }
    if (mMatch.GetLevel().mGameMode != GameModeChallenge) {
        if (mMatch.GetLevel().mLevelBeatenBefore && Res::IMAGE_TINYBLUERIBBON != nullptr)
            g.DrawImage(Res::IMAGE_TINYBLUERIBBON, 740, 4);
        if (mMatch.GetLevel().mLevelTargetReachedBefore && Res::IMAGE_TINYACED != nullptr)
            g.DrawImage(Res::IMAGE_TINYACED, 22, 4);
    }
    if (zoomed)
        PopDisplayTransform();
    g.Translate(-mView.mShakeOffsetX, -mView.mShakeOffsetY);
    QueueOverlay(0);
    if (mHelp.mHelpBubble)
        mHelp.mHelpBubble->Draw(g);
    for (const BubblePtr& bubble : mHelp.mClosingBubbles)
        bubble->Draw(g);

    if (mStepping.mStepBudget != -1) {
        g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
        g.SetColor({255, 255, 0, 255});
        g.DrawString("DebugStep: " + std::to_string(mStepping.mStepBudget), FieldX + 24, FieldY + 525);
        g.DrawString("TotalStep: " + std::to_string(mStepping.mStepsTaken), FieldX + 24, FieldY + 540);
        g.SetColor(White);
    }
    if (mView.mExitTransition) {
        const double b = GetCurveValue(mView.mFadeCurveB);
        const double a = GetCurveValue(mView.mFadeCurveA);
        if (Image* curtain = Res::IMAGE_TROPHY_CURTAIN)
            g.DrawImage(curtain, static_cast<int>(10 - b * 635), 0);
        if (Image* left = Res::IMAGE_TROPHY_CURTAIN_L)
            g.DrawImage(left, static_cast<int>(0 - left->GetWidth() * (1 - a)), 0);
        if (Image* right = Res::IMAGE_TROPHY_CURTAIN_R)
            g.DrawImage(right, static_cast<int>(800 - a * right->GetWidth()), 0);
        g.SetColorizeImages(true);
        g.SetColor({255, 255, 255, static_cast<int>(a * 255)});
        DrawScreenFrame(g);
        g.SetColorizeImages(false);
        g.SetColor(White);
    }
}

void Board::DrawOverlay(Graphics& g)
{
    g.Translate(mView.mShakeOffsetX, mView.mShakeOffsetY);
    Graphics board(g);
    board.Translate(FieldX, FieldY);
    const bool zoomed = PushZoomTransform(g);
    mMatch.GetEffects().DrawLayer(board, 2);
    mMatch.GetTexts().Draw(board, 2);
    if (mMatch.GetCharacters() != nullptr && mMatch.GetCharacters()->IsFlyingIn())
        mMatch.GetCharacters()->DrawPortrait(g, mMatch.GetCharacterScene());
    if (zoomed)
        PopDisplayTransform();
    mMatch.GetEffects().DrawLayer(board, 3);
    mMatch.GetTexts().Draw(board, 3);

    // The camera frame enters slightly larger than the screen and settles.
    if (mMatch.GetZoomState().mZoomFrames > 0 && IsDrawing3D(g)) {
        const float s = 1 + static_cast<float>(20 - mMatch.GetZoomState().mZoomFrames) * 0.1f / 20;
        const bool scaled = s > 1;
        if (scaled) {
            const auto cx = static_cast<float>(mWidth / 2);
            const auto cy = static_cast<float>(mHeight / 2);
            Matrix3 matrix;
            matrix.Translate(-cx, -cy);
            matrix.Scale(s, s);
            matrix.Translate(cx, cy);
            PushDisplayTransform(matrix);
        }
        g.SetColorizeImages(true);
        g.SetColor(White);
        DrawScreenFrame(g);
        if (Res::IMAGE_FEVERCAM != nullptr)
            g.DrawImage(Res::IMAGE_FEVERCAM, 0, 0);
        g.SetColorizeImages(false);
        if (scaled)
            PopDisplayTransform();
    }

    if (mView.mHudSlide != 0) {
        if (SlotMachineDialog* wheel = mSlotMachineDialog.get(); IsInManager(wheel)) {
            const int slide = mView.mHudSlide;
            mView.mHudSlide = 0;
            Graphics copy(g);
            copy.ClipRect(wheel->mX, wheel->mY, wheel->mWidth, wheel->mHeight);
            copy.Translate(wheel->mX, wheel->mY);
            wheel->Draw(copy);
            mView.mHudSlide = slide;
        }
        const EndLevelDialog* result = mEndLevelDialog.get();
        const bool resultShown = result != nullptr && result->mVisible && IsInManager(result);
        if (DialogCount() == 0 && !resultShown) {
            g.SetColor({0, 0, 0, mView.mHudSlide * 100 / 10});
            g.FillRect(0, 0, mWidth, mHeight);
            g.SetColor(White);
            if (Image* paused = Res::IMAGE_PAUSED)
                DrawColorized(g, paused, (mWidth - paused->GetWidth()) / 2, (mHeight - paused->GetHeight()) / 2,
                              mView.mHudSlide * 255 / 10);
        }
    }
    g.Translate(-mView.mShakeOffsetX, -mView.mShakeOffsetY);
}

void Board::DrawScreensaverCountdown(Graphics& g)
{
    g.SetColor(Black);
    g.FillRect(0, 0, mWidth, mHeight);
    g.SetFont(Res::FONT_OVERLOAD24OUTLINE);
    g.SetColor(White);
    g.DrawWrappedText("Brisko ScreenSaver Will Resume in", Rect(0, 200, mWidth, 0), -1, Graphics::JustifyCentre);
    g.DrawWrappedText(std::to_string(mMatch.GetOpening().demoHold / 100 + 1), Rect(0, 260, mWidth, 0), -1, Graphics::JustifyCentre);
}

void Board::DrawTitleCard(Graphics& g, Graphics& field)
{
    if (!mTitleCard.mTitleCardImage)
        return;
    if (IsCurveDone(mMatch.GetTitleCurve(5))) {
        mTitleCard.mTitleCardImage.reset();
        return;
    }
    const std::size_t set = mMatch.CanPlayTitleExit() ? 5 : 0;
    const bool entry = set == 0;
    CurveValue& xCurve = mMatch.GetTitleCurve(set);
    CurveValue& yCurve = mMatch.GetTitleCurve(set + 1);
    CurveValue& scaleCurve = mMatch.GetTitleCurve(set + 2);
    CurveValue& trailCurve = mMatch.GetTitleCurve(set + 3);
    CurveValue& alphaCurve = mMatch.GetTitleCurve(set + 4);

    int count = static_cast<int>(GetCurveValue(trailCurve));
    if (!IsDrawing3D(g) || DialogCount() > 0)
        count = 1;
    const double tx = GetCurveTime(xCurve);
    const double ty = GetCurveTime(yCurve);
    const double ts = GetCurveTime(scaleCurve);
    const double ta = GetCurveTime(alphaCurve);
    // The oldest copy first, the card itself last.
    for (int n = count - 1; n >= 0 && mTitleCard.mTitleCardImage; --n) {
        const double q = n * 0.01;
        if (tx - q < 0)
            continue;
        const int xoff = static_cast<int>(EvaluateCurve(xCurve, tx - q) * 1000);
        const int yoff = static_cast<int>(EvaluateCurve(yCurve, ty - q) * 120);
        const double s = EvaluateCurve(scaleCurve, ts - q);
        if (entry && n > 0) {
            // The trail disappears once the card has settled at full size.
            const double u = ts - (n - 5) * 0.01;
            if (u > scaleCurve.endTime)
                continue;
            const double settled = EvaluateCurve(scaleCurve, u);
            if (settled >= 0.999 && settled <= 1.001)
                continue;
        }
        if (s == 0)
            continue;
        const double v = EvaluateCurve(alphaCurve, ta - q) * (1.0 - static_cast<double>(n) / count) *
                         static_cast<double>(mTitleCard.mTitleCardAlpha);
        const bool faded = v < 1;
        if (faded) {
            field.SetColorizeImages(true);
            field.SetColor({255, 255, 255, static_cast<int>(v * 255)});
        }
        MemoryImage* image = mTitleCard.mTitleCardImage.get();
        const int w = image->GetWidth();
        const int h = image->GetHeight();
        if (s >= 0.999 && s <= 1.001) {
            field.DrawImage(image, 325 - w / 2 + xoff, 140 + yoff + h / 2);
        } else {
            const int d = static_cast<int>(w * s);
            const int a = static_cast<int>(h * s);
            field.DrawImageStretched(image, 325 - d / 2 + xoff, 140 + yoff + a / 2, d, a);
        }
        if (mMatch.GetOpening().titleExit && IsCurveDone(xCurve))
            mTitleCard.mTitleCardImage.reset();
        if (faded) {
            field.SetColorizeImages(false);
            field.SetColor(White);
        }
    }
}

} // namespace Kova
