#include "framework/widgets/ButtonWidget.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetFont.h"
#include "framework/widgets/WidgetListeners.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <iterator>

namespace Kova {

namespace {

const ColorTriple kButtonColors[] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener)
{
    SetColorsRGB(kButtonColors, static_cast<int>(std::size(kButtonColors)));
    mHasAlpha = true;
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::DrawButtonImage(Graphics& g, Image* image, const Rect& sourceRect, int x, int y)
{
    if (sourceRect.width != 0) {
        Image* const strip = mNormalImage ? mNormalImage : image;
        if (strip)
            g.DrawImageSrc(strip, x, y, sourceRect);
    } else if (image) {
        g.DrawImage(image, x, y);
    }
}

void ButtonWidget::SetFont(const Font* font)
{
    mFont = font ? font->Duplicate() : nullptr;
}

bool ButtonWidget::IsButtonDown() const { return mIsDown && mIsOver && !mDisabled; }

void ButtonWidget::Update()
{
    Widget::Update();
    if (IsButtonDown() && mListener)
        mListener->ButtonHeldTick(mId);

    if (mIsOver) {
        if (mFadeInStep > 0.0 && mOverAlpha < 1.0) {
            mOverAlpha = std::min(mOverAlpha + mFadeInStep, 1.0);
            MarkDirty();
        }
    } else if (!mIsDown && mOverAlpha > 0.0) {
        mOverAlpha = mFadeOutStep > 0.0 ? std::max(mOverAlpha - mFadeOutStep, 0.0) : 0.0;
        MarkDirty();
    }
}

Color ButtonWidget::OverTint() const
{
    return Color(255, 255, 255, TruncSaturate<int>(mOverAlpha * 255.0, 0, 255));
}

int ButtonWidget::LabelBaseline(const Font& font, int ascentPadding) const
{
    const int ascent = font.GetAscent();
    return (mHeight + ascent - ascent / 6 - ascentPadding - 1) / 2;
}

void ButtonWidget::Draw(Graphics& g)
{
    if (mDrawNothing)
        return;
    if (!mFont && !mLabel.empty())
        mFont = MakeDefaultWidgetFont(10, ANSI_CHARSET);
    g.SetFont(mFont.get());

    const bool pressed = IsButtonDown() != mInverted;
    int labelX = 0;
    int labelY = 0;
    if (mFont) {
        const int labelWidth = mFont->StringWidth(mLabel);
        if (mLabelJustify == JustifyCentre)
            labelX = (mWidth - labelWidth) / 2;
        else if (mLabelJustify == JustifyRight)
            labelX = mWidth - labelWidth;
        labelY = LabelBaseline(*mFont, 0);
    }

    Color labelColor = GetColor(mIsOver ? ColorLabelHilite : ColorLabel);
    if (mNormalImage || mDownImage) {
        if (pressed) {
            if (HasDownState())
                DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
            else if (HasOverState())
                DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
            else
                DrawButtonImage(g, mNormalImage, mNormalRect, 1, 1);
            labelColor = GetColor(ColorLabelHilite);
            ++labelX;
            ++labelY;
        } else if (mDisabled && HasDisabledState()) {
            DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mOverAlpha > 0.0 && HasOverState()) {
            if (mOverAlpha < 1.0)
                DrawButtonImage(g, mNormalImage, mNormalRect, 0, 0);
            g.SetColorizeImages(true);
            g.SetColor(OverTint());
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
            g.SetColorizeImages(false);
        } else if ((mIsOver || mIsDown) && HasOverState()) {
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        } else if (mNormalImage || mNormalRect.width != 0) {
            DrawButtonImage(g, mNormalImage, mNormalRect, 0, 0);
        }
    } else {
        const int w = mWidth;
        const int h = mHeight;
        if (!mNoFrame) {
            g.SetColor(GetColor(ColorFace));
            g.FillRect(0, 0, w, h);
            // Pressed swaps the light and dark edges and moves the shadow inside.
            const Color& topLeft = GetColor(pressed ? ColorDarkOutline : ColorLightOutline);
            const Color& bottomRight = GetColor(pressed ? ColorLightOutline : ColorDarkOutline);
            g.SetColor(topLeft);
            g.FillRect(0, 0, w - 1, 1);
            g.FillRect(0, 0, 1, h - 1);
            g.SetColor(bottomRight);
            g.FillRect(0, h - 1, w, 1);
            g.FillRect(w - 1, 0, 1, h);
            g.SetColor(GetColor(ColorMediumOutline));
            if (pressed) {
                g.FillRect(1, 1, w - 3, 1);
                g.FillRect(1, 1, 1, h - 3);
            } else {
                g.FillRect(1, h - 2, w - 2, 1);
                g.FillRect(w - 2, 1, 1, h - 2);
            }
        }
        if (pressed) {
            ++labelX;
            ++labelY;
        }
    }

    if (mFont && !mLabel.empty()) {
        g.SetColor(labelColor);
        g.DrawString(mLabel, labelX, labelY);
    }
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HasDisabledState())
        MarkDirty();
}

void ButtonWidget::MarkDirtyOnHoverChange()
{
    if (mIsDown || HasOverState() || GetColor(ColorLabel) != GetColor(ColorLabelHilite))
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    if (mFadeInStep <= 0.0 && mOverAlpha > 0.0)
        mOverAlpha = 0.0;
    MarkDirtyOnHoverChange();
    if (mListener)
        mListener->ButtonHoverBegin(mId);
}

void ButtonWidget::MouseLeave()
{
    if (mFadeOutStep <= 0.0) {
        if (mOverAlpha > 0.0)
            mOverAlpha = 0.0;
    } else if (mOverAlpha == 0.0) {
        // The over look fades out from full.
        mOverAlpha = 1.0;
    }
    MarkDirtyOnHoverChange();
    if (mListener)
        mListener->ButtonHoverEnd(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mListener)
        mListener->ButtonHoverMove(mId, x, y);
}

// Marked before the listener hears of it: the listener may delete the button.
void ButtonWidget::MouseButtonDown(int, int, int button, int clickCount)
{
    MarkDirty();
    if (mListener)
        mListener->ButtonPressedWithClicks(mId, SignedClickCount(button, clickCount));
}

void ButtonWidget::MouseButtonUp(int, int, int, int)
{
    MarkDirty();
    if (mIsOver && mWidgetManager && mWidgetManager->mAppHasFocus && mListener)
        mListener->ButtonClicked(mId);
}

} // namespace Kova
