#pragma once
// A yellow image button: one image (one cel per state of a strip) drawn
// centred and tinted, greener under the mouse, nudged while pressed.

#include "framework/widgets/ButtonWidget.h"

namespace Kova {

class SimpleButton : public ButtonWidget {
public:
    Image* mImage = nullptr;  // not owned
    Color mNormalColor{255, 255, 0};
    Color mHoverColor{136, 255, 136};
    Color mPressedColor{136, 255, 136};

    SimpleButton(int id, ButtonListener* listener, Image* image);

    void Draw(Graphics& g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseRelease(int x, int y) override;
};

} // namespace Kova
