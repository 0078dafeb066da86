#include "game/controls/SimpleButton.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"

#include <algorithm>

namespace Kova {

SimpleButton::SimpleButton(int id, ButtonListener* listener, Image* image) : ButtonWidget(id, listener), mImage(image)
{
    mWantsHandCursor = true;
}

void SimpleButton::Draw(Graphics& g)
{
    if (mImage == nullptr)
        return;
    const bool pressed = IsButtonDown();
    const int cels = std::max(mImage->celRows, 1) * std::max(mImage->celColumns, 1);
    int x = (mWidth - mImage->GetCelWidth()) / 2;
    int y = (mHeight - mImage->GetCelHeight()) / 2;
    Color color = mNormalColor;
    int cel = 0;
    if (pressed && mIsOver) {
        color = mPressedColor;
        cel = 2;
        ++x;
        ++y;
    } else if (mIsOver) {
        color = mHoverColor;
        cel = 1;
    }
    // A strip of state cels shows one cel; a single picture serves every state.
    cel = std::min(cel, cels - 1);
    g.PushState();
    g.SetColorizeImages(true);
    g.SetColor(color);
    g.DrawImageCel(mImage, x, y, cel);
    g.PopState();
}

void SimpleButton::MouseEnter()
{
    ButtonWidget::MouseEnter();
    MarkDirty();
}

void SimpleButton::MouseLeave()
{
    ButtonWidget::MouseLeave();
    MarkDirty();
}

void SimpleButton::MouseDown(int x, int y, int clickCount)
{
    ButtonWidget::MouseDown(x, y, clickCount);
    if (AppInstance != nullptr)
        AppInstance->PlaySound(Res::SOUND_BUTTON1);
}

void SimpleButton::MouseRelease(int x, int y)
{
    ButtonWidget::MouseRelease(x, y);
    MarkDirty();
}

} // namespace Kova
