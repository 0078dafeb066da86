#include "framework/widgets/ScrollbuttonWidget.h"

#include "framework/graphics/Graphics.h"

namespace Kova {

namespace {

const Color kFace(212, 212, 212);
const Color kShadow(132, 132, 132);

} // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener) {}

void ScrollbuttonWidget::Draw(Graphics& g)
{
    const int w = mWidth;
    const int h = mHeight;
    const bool pressed = IsButtonDown();
    const int d = pressed ? 1 : 0;

    g.SetColor(kFace);
    g.FillRect(0, 0, w, h);
    if (pressed) {
        g.SetColor(kShadow);
        g.DrawRect(0, 0, w - 1, h - 1);
    } else {
        g.SetColor(Color::White);
        g.FillRect(1, 1, w - 2, 1);
        g.FillRect(1, 1, 1, h - 2);
        g.SetColor(Color::Black);
        g.FillRect(0, h - 1, w, 1);
        g.FillRect(w - 1, 0, 1, h);
        g.SetColor(kShadow);
        g.FillRect(1, h - 2, w - 2, 1);
        g.FillRect(w - 2, 1, 1, h - 2);
    }

    g.SetColor(mDisabled ? kShadow : Color::Black);
    const bool sideways = mHorizontal || mArrowDirection == LeftDirection || mArrowDirection == RightDirection;
    // An explicit direction wins over the id.
    const bool explicitDirection = sideways
                                       ? mArrowDirection == LeftDirection || mArrowDirection == RightDirection
                                       : mArrowDirection == UpDirection || mArrowDirection == DownDirection;
    const bool towardStart = explicitDirection
                                 ? mArrowDirection == UpDirection || mArrowDirection == LeftDirection
                                 : mId == 0;
    for (int i = 0; i < 4; ++i) {
        const int length = 1 + 2 * i;
        if (!sideways) {
            const int y = towardStart ? (h - 4) / 2 + i + d : (h - 4) / 2 - i + d + 3;
            g.FillRect(w / 2 - i + d - 1, y, length, 1);
        } else {
            const int x = towardStart ? (w - 4) / 2 + i + d : (w - 4) / 2 - i + d + 3;
            g.FillRect(x, h / 2 - i + d - 1, 1, length);
        }
    }
}

} // namespace Kova
