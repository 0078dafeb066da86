#include "game/board/SlotMachineDialog.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "game/content/DialogIds.h"
#include "game/content/ResourceIds.h"
#include "game/match/MatchWheel.h"

#include <array>
#include <cstddef>

namespace Kova {

namespace {

constexpr int PreferredHeight = 300;
constexpr int SlideAwayY = 600;

struct Place {
    int x;
    int y;
};

// The lit quadrant images' places, by quadrant.
constexpr std::array<Place, MatchWheel::QuadrantCount> LitPlaces = {{{75, 19}, {19, 76}, {72, 212}, {206, 76}}};
constexpr Place IconPlace{95, 240};
constexpr Place ArrowPlace{130, 91};
constexpr Place ArrowPivot{44, 84};

// Where each rim segment's light stands, from the top going counter-clockwise.
constexpr std::array<Place, MatchWheel::RimSegmentCount> RimPoints = {{
    {162, 4},   {138, 6},   {114, 12},  {91, 21},   {70, 34},   {48, 48},   {35, 69},   {22, 90},
    {12, 113},  {7, 137},   {4, 162},   {7, 186},   {12, 211},  {22, 234},  {35, 255},  {48, 273},
    {70, 290},  {91, 303},  {114, 312}, {137, 318}, {162, 320}, {187, 318}, {211, 312}, {234, 302},
    {255, 290}, {273, 272}, {290, 255}, {303, 234}, {312, 211}, {318, 187}, {320, 162}, {318, 137},
    {312, 113}, {303, 90},  {290, 69},  {274, 47},  {255, 34},  {234, 22},  {211, 12},  {187, 6},
}};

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
    FitToSpinner();
}

SlotMachineDialog::~SlotMachineDialog() = default;

void SlotMachineDialog::FitToSpinner()
{
    if (const Image* spinner = Res::IMAGE_SPIN_SPINNER)
        Resize(mX, mY, spinner->GetWidth(), spinner->GetHeight());
}

void SlotMachineDialog::StartShowing()
{
    FitToSpinner();
    Move((800 - mWidth) / 2, ShownY);
    StartSlideIn(FromAbove);
}

void SlotMachineDialog::StepSlide()
{
    GlimoraDialog::Update();
    MarkDirty();
}

void SlotMachineDialog::StartSlideAway()
{
    mSlideTargetY = SlideAwayY;
    mSlideDirection = FromAbove;
    mClosing = false;
}

void SlotMachineDialog::Update() {}

void SlotMachineDialog::MouseDown(int, int, int)
{
    if (mBoard.IsPaused()) {
        mBoard.Pause(false);
        return;
    }
    MatchWheel& wheel = mBoard.GetWheel();
    if (wheel.IsSpinning() && wheel.GetSpeed() > 0)
        wheel.FinishSpin();
}

int SlotMachineDialog::GetPreferredHeight(int)
{
    return PreferredHeight;
}

void SlotMachineDialog::Draw(Graphics& g)
{
    // The board draws the wheel itself over its pause screen.
    if (mBoard.IsHudSlid())
        return;
    const MatchWheel& wheel = mBoard.GetWheel();
    const int quadrant = wheel.GetQuadrant();
    g.DrawImage(Res::IMAGE_SPIN_SPINNER, 0, 0);
    const bool lit = wheel.IsQuadrantLit();
    if (lit) {
        const Place& place = LitPlaces[static_cast<std::size_t>(quadrant)];
        g.DrawImage(LitImage(quadrant), place.x, place.y);
    }
    Image* icons = lit && quadrant == 2 ? Res::IMAGE_SPIN_RANDOMTEXTON : Res::IMAGE_SPIN_RANDOMTEXT;
    if (icons != nullptr)
        g.DrawImageCel(icons, IconPlace.x, IconPlace.y, wheel.GetIcon());

    g.SetColorizeImages(true);
    for (int s = 0; s < MatchWheel::RimSegmentCount; ++s) {
        const int glow = wheel.GetGlows()[static_cast<std::size_t>(s)];
        if (glow <= 0)
            continue;
        g.SetColor(Color(255, 255, 255, glow * 255 / MatchWheel::GlowLit));
        const Place& at = RimPoints[static_cast<std::size_t>(s)];
        if (MatchWheel::IsDivider(s)) {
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

    g.DrawImageRotatedAround(Res::IMAGE_SPIN_ARROW, ArrowPlace.x, ArrowPlace.y, ArrowPivot.x, ArrowPivot.y, wheel.GetAngle());
}

void SlotMachineDialog::SyncPlace(DataSync& sync)
{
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
