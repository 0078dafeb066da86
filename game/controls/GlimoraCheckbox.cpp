#include "game/controls/GlimoraCheckbox.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Conversions.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/controls/ButtonFontColors.h"

#include <algorithm>

namespace Kova {

namespace {

constexpr int SchemeIdle = 19;
constexpr int SchemeHover = 20;
constexpr int SchemeOneOf = 21;
constexpr int SchemeOn = 22;

} // namespace

GlimoraCheckbox::GlimoraCheckbox(Image* image, int id, CheckboxListener* listener, Style style)
    : Checkbox(image, nullptr, id, listener), mStyle(style)
{
    // Dialogs lay boxes out by their tick, narrower than a long label: the
    // label runs on past the box's right edge.
    mClip = false;
}

int GlimoraCheckbox::GetLabelScheme() const
{
    if (mStyle == Style::TickBox)
        return mIsOver ? SchemeHover : SchemeIdle;
    if (mChecked || (mIsDown && mIsOver))
        return SchemeOn;
    return mIsDown != mIsOver ? SchemeOneOf : SchemeIdle;
}

void GlimoraCheckbox::Update()
{
    Checkbox::Update();
    if (!mIsDown && !mIsOver) {
        if (mOverAlpha > 0.0) {
            mOverAlpha = mFadeOutStep > 0.0 ? std::max(mOverAlpha - mFadeOutStep, 0.0) : 0.0;
            MarkDirty();
        }
    } else if (mIsOver && mFadeInStep > 0.0 && mOverAlpha < 1.0) {
        mOverAlpha = std::min(mOverAlpha + mFadeInStep, 1.0);
        MarkDirty();
    }
}

void GlimoraCheckbox::Draw(Graphics& g)
{
    SetButtonFontColors(GetLabelScheme(), mLabelOpacity);
    const Rect whole(0, 0, mWidth, mHeight);
    const Rect& base = mChecked ? mCheckedRect : mUncheckedRect;
    const Rect& hover = mChecked ? mCheckedHoverRect : mUncheckedHoverRect;
    if (mUncheckedImage != nullptr) {
        if (mOverAlpha > 0.0 && hover.width != 0) {
            if (mOverAlpha < 1.0)
                g.DrawNineGridSrc(mUncheckedImage, whole, base);
            g.PushState();
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, TruncSaturate<int>(mOverAlpha * 255.0, 0, 255)));
            g.DrawNineGridSrc(mUncheckedImage, whole, hover);
            g.PopState();
        } else {
            g.DrawNineGridSrc(mUncheckedImage, whole, mIsOver && hover.width != 0 ? hover : base);
        }
    }
    if (mLabelFont == nullptr || mLabel.empty())
        return;
    g.SetFont(mLabelFont);
    g.SetColor(Color::White);
    const int x = mStyle == Style::Toggle ? (mWidth - mLabelFont->StringWidth(mLabel)) / 2 + mLabelOffsetX
                                          : mLabelOffsetX;
    const int y = (mHeight - mLabelFont->GetHeight()) / 2 + mLabelFont->GetAscent() + mLabelOffsetY;
    g.DrawString(mLabel, x, y);
}

void GlimoraCheckbox::MouseEnter()
{
    Checkbox::MouseEnter();
    if (mFadeInStep <= 0.0 && mOverAlpha > 0.0)
        mOverAlpha = 0.0;
    MarkDirty();
}

void GlimoraCheckbox::MouseLeave()
{
    Checkbox::MouseLeave();
    if (mFadeOutStep <= 0.0) {
        if (mOverAlpha > 0.0)
            mOverAlpha = 0.0;
    } else if (mOverAlpha == 0.0) {
        mOverAlpha = 1.0;
    }
    MarkDirty();
}

void GlimoraCheckbox::MouseDown(int x, int y, int clickCount)
{
    // A radio box that is on stays on, but the click is still heard.
    if (!(mStaysChecked && mChecked))
        Checkbox::MouseDown(x, y, clickCount);
    if (mClickSound >= 0 && AppInstance != nullptr)
        AppInstance->PlaySound(mClickSound);
}

void GlimoraCheckbox::MouseUp(int x, int y, int clickCount)
{
    Checkbox::MouseUp(x, y, clickCount);
    MarkDirty();
}

} // namespace Kova
