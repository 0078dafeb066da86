#include "game/board/SlotMachineDialog.h"

#include "framework/core/Conversions.h"
#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "game/match/Match.h"
#include "game/content/ModVal.h"
#include "game/content/PowerType.h"
#include "game/content/ResourceIds.h"
#include "game/content/DialogIds.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PhysObj.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/BoardRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Kova {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;
// The quadrants' upper bounds: pi/4, 3pi/4, 5pi/4, 7pi/4.
constexpr std::array<float, 4> QuadrantBounds = {0.7853982f, 2.3561945f, 3.926991f, 5.4977875f};
// Half a segment, so that a segment is centred on its rim light.
constexpr float HalfSegment = 0.0872664675f;
constexpr float SlowStep = M(0.0008f);
constexpr int DelayRange = M(100);
constexpr int FastForwardPasses = 4;
constexpr int PreferredHeight = 300;
constexpr int BlinkPeriod = 20;
constexpr int SlideAwayY = 600;

struct Place {
    int x;
    int y;
};

// The lit quadrant images' places, by quadrant.
constexpr std::array<Place, SlotMachineDialog::QuadrantCount> LitPlaces = {{{75, 19}, {19, 76}, {72, 212}, {206, 76}}};
constexpr Place IconPlace{95, 240};
constexpr Place ArrowPlace{130, 91};
constexpr Place ArrowPivot{44, 84};

// Where each rim segment's light stands, from the top going counter-clockwise.
constexpr std::array<Place, SlotMachineDialog::RimSegmentCount> RimPoints = {{
    {162, 4},   {138, 6},   {114, 12},  {91, 21},   {70, 34},   {48, 48},   {35, 69},   {22, 90},
    {12, 113},  {7, 137},   {4, 162},   {7, 186},   {12, 211},  {22, 234},  {35, 255},  {48, 273},
    {70, 290},  {91, 303},  {114, 312}, {137, 318}, {162, 320}, {187, 318}, {211, 312}, {234, 302},
    {255, 290}, {273, 272}, {290, 255}, {303, 234}, {312, 211}, {318, 187}, {320, 162}, {318, 137},
    {312, 113}, {303, 90},  {290, 69},  {274, 47},  {255, 34},  {234, 22},  {211, 12},  {187, 6},
}};

// The segments between two quadrants, where the wheel never slows.
bool IsDivider(int segment)
{
    return segment % 10 == 5;
}

// The segment after each divider, where the wheel ticks.
bool IsTickSegment(int segment)
{
    return segment % 10 == 6;
}

Image* LitImage(int quadrant)
{
    switch (quadrant) {
    case 0:
        return Res::IMAGE_SPIN_TRIPLEON;
    case 1:
        return Res::IMAGE_SPIN_HATON;
    case 2:
        return Res::IMAGE_SPIN_RANDOMON;
    default:
        return Res::IMAGE_SPIN_EXTRAON;
    }
}

} // namespace

SlotMachineDialog::SlotMachineDialog(SlotMachineBoard& board)
    : GlimoraDialog(SlotMachineDialogId, false, "Lucky Spin!", "", "", 0), mBoard(board)
{
    if (const Image* spinner = Res::IMAGE_SPIN_SPINNER)
        Resize(mX, mY, spinner->GetWidth(), spinner->GetHeight());
}

SlotMachineDialog::~SlotMachineDialog() = default;

int SlotMachineDialog::QuadrantOf(float angle)
{
    for (std::size_t q = 0; q < QuadrantBounds.size(); ++q)
        if (angle < QuadrantBounds[q])
            return static_cast<int>(q);
    return 0;
}

int SlotMachineDialog::SegmentOf(float angle)
{
    const int steps = TruncSaturate<int>((angle + HalfSegment) * 20.0f / Pi);
    return ((steps % RimSegmentCount) + RimSegmentCount) % RimSegmentCount;
}

int SlotMachineDialog::PrizeOfQuadrant(int quadrant)
{
    static constexpr std::array<int, QuadrantCount> Prizes = {2, 1, 0, 3};
    if (quadrant < 0 || quadrant >= QuadrantCount)
        return -1;
    return Prizes[static_cast<std::size_t>(quadrant)];
}

int SlotMachineDialog::IconOfPower(int powerType)
{
    switch (powerType) {
    case PowerGuide:
        return 0;
    case PowerFlippers:
        return 4;
    case PowerMultiball:
        return 1;
    case PowerPyramid:
        return 2;
    case PowerSpaceBlast:
        return 3;
    case PowerSpookyBall:
        return 5;
    case PowerZenBall:
        return 8;
    case PowerFlowerPower:
        return 6;
    case PowerFireball:
        return 7;
    case PowerChainLightning:
        return 9;
    default:
        return 0;
    }
}

void SlotMachineDialog::Start(Ball* ball, PhysObj* hit)
{
    mBall = ball;
    mHit = hit;
    mStopCounter = 0;
    if (const Image* spinner = Res::IMAGE_SPIN_SPINNER)
        Resize(mX, mY, spinner->GetWidth(), spinner->GetHeight());
    mSegment = 0;
    mQuadrant = 0;
    mIcon = IconOfPower(mBoard.GetRules().PickRandomPower());
    mAngle = static_cast<float>(RandomNumber() % 360) * Pi / 180.0f;
    mSpeed = StartSpeed;
    mSlowDownDelay = static_cast<int>(RandomNumber() % DelayRange);
    mGlows.fill(0);
    mTickCounter = 0;
    mHold = HoldSteps;
    UpdateSegments();
}

void SlotMachineDialog::UpdateSegments()
{
    mQuadrant = QuadrantOf(mAngle);
    if (mStopCounter == 0) {
        mSegment = SegmentOf(mAngle);
        mGlows[static_cast<std::size_t>(mSegment)] = GlowLit;
        return;
    }
    mGlows.fill(0);
    if ((mStopCounter / BlinkPeriod) % 2 == 0)
        return;
    // The quadrant's ten segments and the dividers at both of its ends.
    for (int s = mQuadrant * 10 - 5; s <= mQuadrant * 10 + 5; ++s)
        mGlows[static_cast<std::size_t>((s + RimSegmentCount) % RimSegmentCount)] = GlowLit;
}

void SlotMachineDialog::SpinStep()
{
    const bool held = mHold > 0;
    if (held)
        --mHold;
    else
        mAngle -= mSpeed;
    const int before = mSegment;
    UpdateSegments();
    if (mAngle > TwoPi)
        mAngle -= TwoPi;
    else if (mAngle < 0)
        mAngle += TwoPi;
    if (held)
        return;
    if (mSlowDownDelay > 0)
        --mSlowDownDelay;
    const bool slowing = mSlowDownDelay == 0;
    if (IsDivider(mSegment)) {
        // The wheel never comes to rest between two quadrants.
    } else if (IsTickSegment(mSegment) && mSegment != before) {
        mBoard.GetSounds().PlaySound(0, 1, Res::SOUND_DING, 0.0f, -1.0f);
        mTickCounter = (mTickCounter + 1) % 4;
        if (slowing)
            mSpeed -= 2 * SlowStep;
    } else if (slowing) {
        mSpeed -= SlowStep;
    }
    if (mSpeed <= 0)
        StopSpin();
}

void SlotMachineDialog::StopSpin()
{
    mBoard.GetRules().GrantSpinBonus(PrizeOfQuadrant(mQuadrant));
    mSpeed = 0;
    mStopCounter = 1;
}

void SlotMachineDialog::FinishSpin()
{
    while (mStopCounter == 0 && mSpeed > 0)
        SpinStep();
    mGlows.fill(0);
}

void SlotMachineDialog::UpdateSpin()
{
    if (mBoard.IsPaused())
        return;
    const int passes = mBoard.IsFastForwardHeld() ? FastForwardPasses : 1;
    for (int pass = 0; pass < passes; ++pass) {
        GlimoraDialog::Update();
        MarkDirty();
        for (int& glow : mGlows)
            if (glow > 0)
                --glow;
        if (mStopCounter == 0) {
            SpinStep();
            continue;
        }
        ++mStopCounter;
        if (mStopCounter == SlideAwayAt) {
            // Down and off the bottom; the board takes it away afterwards.
            mSlideTargetY = SlideAwayY;
            mSlideDirection = FromAbove;
            mClosing = false;
        }
        if (mStopCounter > PutAwayAfter) {
            const RefPtr<Ball> ball = std::move(mBall);
            const RefPtr<PhysObj> hit = std::move(mHit);
            mBoard.HideSlotMachine();
            if (ball && hit)
                mBoard.GetRules().AwardLuckySpinPrize(*ball, *hit);
            return;
        }
        UpdateSegments();
    }
}

void SlotMachineDialog::Update() {}

void SlotMachineDialog::MouseDown(int, int, int)
{
    if (mBoard.IsPaused()) {
        mBoard.Pause(false);
        return;
    }
    if (mStopCounter == 0 && mSpeed > 0)
        FinishSpin();
}

int SlotMachineDialog::GetPreferredHeight(int)
{
    return PreferredHeight;
}

bool SlotMachineDialog::IsQuadrantLit() const
{
    if (mStopCounter == 0)
        return mHold == 0;
    return (mStopCounter / BlinkPeriod) % 2 == 1;
}

void SlotMachineDialog::Draw(Graphics& g)
{
    // The board draws the wheel itself over its pause screen.
    if (mBoard.IsHudSlid())
        return;
    g.DrawImage(Res::IMAGE_SPIN_SPINNER, 0, 0);
    const bool lit = IsQuadrantLit();
    if (lit) {
        const Place& place = LitPlaces[static_cast<std::size_t>(mQuadrant)];
        g.DrawImage(LitImage(mQuadrant), place.x, place.y);
    }
    Image* icons = lit && mQuadrant == 2 ? Res::IMAGE_SPIN_RANDOMTEXTON : Res::IMAGE_SPIN_RANDOMTEXT;
    if (icons != nullptr)
        g.DrawImageCel(icons, IconPlace.x, IconPlace.y, mIcon);

    g.SetColorizeImages(true);
    for (int s = 0; s < RimSegmentCount; ++s) {
        const int glow = mGlows[static_cast<std::size_t>(s)];
        if (glow <= 0)
            continue;
        g.SetColor(Color(255, 255, 255, glow * 255 / GlowLit));
        const Place& at = RimPoints[static_cast<std::size_t>(s)];
        if (IsDivider(s)) {
            Image* divider = Res::IMAGE_SPIN_RIMLIGHT2;
            if (divider == nullptr)
                continue;
            // 5 and 35 above the middle, 15 and 25 below; the right-hand ones mirrored.
            const int cel = s == 15 || s == 25 ? 1 : 0;
            g.DrawImageMirrorSrc(divider, at.x, at.y, divider->GetCelRect(cel), s >= 25);
        } else {
            g.DrawImage(Res::IMAGE_SPIN_RIMLIGHT, at.x, at.y);
        }
    }
    g.SetColorizeImages(false);
    g.SetColor(Color::White);

    g.DrawImageRotatedAround(Res::IMAGE_SPIN_ARROW, ArrowPlace.x, ArrowPlace.y, ArrowPivot.x, ArrowPivot.y, mAngle);
}

void SlotMachineDialog::Sync(DataSync& sync)
{
    sync.SyncInt32(mQuadrant);
    sync.SyncInt32(mStopCounter);
    RefPtr<PhysObj> ball(mBall.Get());
    SyncPhysObjRef(sync, ball);
    SyncPhysObjRef(sync, mHit);
    if (sync.IsReading()) {
        if (ball && ball->mShapeKind != ShapeKindMovingBall)
            throw DataReaderException("The lucky spin's ball is not a ball.");
        mBall = static_cast<Ball*>(ball.Get());
    }
    sync.SyncFloat(mAngle);
    sync.SyncFloat(mSpeed);
    sync.SyncInt32(mSegment);
    if (sync.IsReading()) {
        if (!std::isfinite(mAngle) || !std::isfinite(mSpeed))
            throw DataReaderException("The lucky spin's wheel turns by no number.");
        if (mQuadrant < 0 || mQuadrant >= QuadrantCount || mSegment < 0 || mSegment >= RimSegmentCount)
            throw DataReaderException("The lucky spin's wheel points outside its rim.");
    }
    for (int& glow : mGlows)
        sync.SyncInt32(glow);
    sync.SyncInt32(mTickCounter);
    sync.SyncInt32(mIcon);
    sync.SyncInt32(mSlowDownDelay);
    sync.SyncInt32(mHold);
    sync.SyncInt32(mSlideTargetY);
    sync.SyncInt32(mSlideDirection);
    int x = mX;
    int y = mY;
    int width = mWidth;
    int height = mHeight;
    sync.SyncInt32(x);
    sync.SyncInt32(y);
    sync.SyncInt32(width);
    sync.SyncInt32(height);
    if (sync.IsReading())
        Resize(x, y, width, height);
}

} // namespace Kova
