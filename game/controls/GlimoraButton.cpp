#include "game/controls/GlimoraButton.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/sound/SoundInstance.h"
#include "framework/sound/SoundManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ModVal.h"
#include "game/controls/ControlsHost.h"

#include <cassert>
#include <utility>

namespace Kova {

namespace {

// Updates between two hover sounds must exceed this.
constexpr int HoverSoundGap = M(30);
// A pulse holds full strength this long between its rise and fall.
constexpr int PulseHold = M(30);
constexpr double PulseStrength = M(0.7);
const Color PressedGlowTint(M(64), M(64), M(64));

} // namespace

GlimoraButton::GlimoraButton(int id, Image* image, ButtonListener* listener) : DialogButton(image, id, listener)
{
    mFadeInStep = 0.2;
    mFadeOutStep = 0.08;
}

void GlimoraButton::StartBlinking(int periods, bool atOnce)
{
    assert(mBlinkPeriod > 0);
    mBlinkCountdown = periods * mBlinkPeriod - 1;
    if (!atOnce)
        mBlinkCountdown += mBlinkPeriod / 2;
}

bool GlimoraButton::IsBlinkLit() const
{
    const int half = mBlinkPeriod / 2;
    return mBlinkCountdown > 0 && half > 0 && (mBlinkCountdown / half) % 2 == 1;
}

void GlimoraButton::Update()
{
    DialogButton::Update();
    // The blink waits while the window is in the background.
    const bool active = mWidgetManager == nullptr || mWidgetManager->mAppHasFocus;
    if (mBlinkCountdown > 0 && active) {
        --mBlinkCountdown;
        MarkDirty();
    }
}

void GlimoraButton::Draw(Graphics& g)
{
    if (!mShown)
        return;
    const bool pressed = mIsDown;
    const bool hovered = mIsOver;
    if (mLabelScheme != NoLabelScheme)
        SetButtonFontColors(mLabelScheme + (pressed && hovered ? 2 : pressed != hovered ? 1 : 0), mLabelOpacity);

    if (mBlinkCountdown > 0 && !pressed && !hovered) {
        if (mBlinkStyle == BlinkStyle::Pulse) {
            DrawPulse(g);
        } else if (IsBlinkLit()) {
            const double overAlpha = std::exchange(mOverAlpha, 0.0);
            mIsOver = true;
            DialogButton::Draw(g);
            mIsOver = false;
            mOverAlpha = overAlpha;
        } else {
            DialogButton::Draw(g);
        }
        return;
    }

    DialogButton::Draw(g);
    if (mPressedGlow && pressed && hovered) {
        g.PushState();
        g.SetDrawMode(DrawMode::Additive);
        g.SetColorizeImages(true);
        g.SetColor(PressedGlowTint);
        DialogButton::Draw(g);
        g.PopState();
    }
}

void GlimoraButton::DrawPulse(Graphics& g)
{
    const int cycle = mBlinkPeriod + PulseHold;
    const int m = mBlinkCountdown % cycle;
    const int half = mBlinkPeriod / 2;
    double a = 1.0;
    if (m < half)
        a = static_cast<double>(m) / half;
    else if (m >= half + PulseHold)
        a = static_cast<double>(cycle - m) / half;
    // The pressed cell fades in and out over the normal one.
    const double overAlpha = std::exchange(mOverAlpha, a * a * PulseStrength);
    const bool over = std::exchange(mIsOver, false);
    std::swap(mOverRect, mDownRect);
    DialogButton::Draw(g);
    std::swap(mOverRect, mDownRect);
    mIsOver = over;
    mOverAlpha = overAlpha;
}

void GlimoraButton::MouseEnter()
{
    DialogButton::MouseEnter();
    if (mStopBlinkingOnHover)
        mBlinkCountdown = 0;
    PlayHoverSound();
}

void GlimoraButton::PlayHoverSound()
{
    const ControlsHost* host = ControlsHost::Get();
    if (mHoverSound < 0 || AppInstance == nullptr || host == nullptr)
        return;
    const int now = AppInstance->timing.updateCount;
    if (now - mLastHoverSoundUpdate <= HoverSoundGap || host->IsScreenSliding())
        return;
    SoundManager* sounds = AppInstance->GetSoundManager();
    SoundInstance* sound = sounds != nullptr ? sounds->GetSoundInstance(static_cast<unsigned int>(mHoverSound)) : nullptr;
    if (sound != nullptr) {
        sound->AdjustPitch(mHoverPitch);
        sound->Play(false, true);
    } else {
        AppInstance->PlaySound(mHoverSound);
    }
    mLastHoverSoundUpdate = now;
}

void GlimoraButton::MouseDown(int x, int y, int clickCount)
{
    if (mClickSound >= 0 && AppInstance != nullptr)
        AppInstance->PlaySound(mClickSound);
    DialogButton::MouseDown(x, y, clickCount);
}

void GlimoraButton::MouseUp(int x, int y, int clickCount)
{
    mReleasedWithRightButton = clickCount < 0;
    DialogButton::MouseUp(x, y, clickCount);
}

} // namespace Kova
