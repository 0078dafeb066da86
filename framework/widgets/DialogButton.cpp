#include "framework/widgets/DialogButton.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetFont.h"
#include "platform/Gdi.h"

#include <iterator>

namespace Kova {

namespace {

const ColorTriple kDialogButtonColors[] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage)
{
    SetColorsRGB(kDialogButtonColors, static_cast<int>(std::size(kDialogButtonColors)));
    mWantsHandCursor = true;
}

void DialogButton::DrawCells(Graphics& g, bool pressed)
{
    const Rect whole(0, 0, mWidth, mHeight);
    if (mDisabled && mDisabledRect.width > 0 && mDisabledRect.height > 0) {
        g.DrawNineGridSrc(mComponentImage, whole, mDisabledRect);
    } else if (pressed) {
        g.DrawNineGridSrc(mComponentImage, whole, mDownRect);
    } else if (mOverAlpha > 0.0) {
        if (mOverAlpha < 1.0)
            g.DrawNineGridSrc(mComponentImage, whole, mNormalRect);
        g.SetColorizeImages(true);
        g.SetColor(OverTint());
        g.DrawNineGridSrc(mComponentImage, whole, mOverRect);
        g.SetColorizeImages(false);
    } else {
        g.DrawNineGridSrc(mComponentImage, whole, mIsOver ? mOverRect : mNormalRect);
    }
}

void DialogButton::Draw(Graphics& g)
{
    if (mDrawNothing)
        return;
    if (!mComponentImage) {
        ButtonWidget::Draw(g);
        return;
    }
    if (!mFont && !mLabel.empty())
        mFont = MakeDefaultWidgetFont(12, DEFAULT_CHARSET);

    const bool pressed = IsButtonDown();
    if (mNormalRect.width != 0) {
        DrawCells(g, pressed);
        if (pressed)
            g.Translate(mPressedOffsetX, mPressedOffsetY);
    } else {
        // The whole box shifts with the label.
        if (pressed)
            g.Translate(mPressedOffsetX, mPressedOffsetY);
        g.DrawNineGrid(mComponentImage, Rect(0, 0, mWidth, mHeight));
    }

    if (mFont) {
        g.SetFont(mFont.get());
        g.SetColor(GetColor(mIsOver ? ColorLabelHilite : ColorLabel));
        const int x = (mWidth - mFont->StringWidth(mLabel)) / 2 + mLabelOffsetX;
        const int y = mLabelOffsetY + LabelBaseline(*mFont, mFont->GetAscentPadding());
        g.DrawString(mLabel, x, y);
    }
    if (pressed)
        g.Translate(-mPressedOffsetX, -mPressedOffsetY);
}

} // namespace Kova
