#include "game/controls/SimpleButton.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"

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
    int x = (mWidth - mImage->GetWidth()) / 2;
    int y = (mHeight - mImage->GetHeight()) / 2;
    Color color = mNormalColor;
    if (pressed && mIsOver) {
        color = mPressedColor;
        ++x;
        ++y;
    } else if (mIsOver) {
        color = mHoverColor;
    }
    g.PushState();
    g.SetColorizeImages(true);
    g.SetColor(color);
    g.DrawImage(mImage, x, y);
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
