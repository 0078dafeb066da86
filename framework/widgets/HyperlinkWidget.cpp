#include "framework/widgets/HyperlinkWidget.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetFont.h"
#include "platform/Gdi.h"

namespace Kova {

HyperlinkWidget::HyperlinkWidget(ButtonListener* listener) : HyperlinkWidget(0, listener) {}

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener)
{
    mWantsHandCursor = true;
}

void HyperlinkWidget::Draw(Graphics& g)
{
    if (!mFont)
        mFont = MakeDefaultWidgetFont(10, ANSI_CHARSET);
    g.SetFont(mFont.get());
    const int width = mFont->StringWidth(mLabel);
    const int x = (mWidth - width) / 2;
    const int y = (mFont->GetAscent() + mHeight) / 2 - 1;
    g.SetColor(mIsOver ? mOverColor : mColor);
    g.DrawString(mLabel, x, y);
    for (int i = 0; i < mUnderlineSize; ++i)
        g.FillRect(x, y + mUnderlineOffset + i, width, 1);
}

void HyperlinkWidget::MouseEnter()
{
    MarkDirtyFull();
    ButtonWidget::MouseEnter();
}

void HyperlinkWidget::MouseLeave()
{
    MarkDirtyFull();
    ButtonWidget::MouseLeave();
}

} // namespace Kova
