#pragma once
// The game's check box in two styles: a tick box with its label beside it,
// or a toggle button with its label on it; the hover cell fades in and out.

#include "framework/core/Rect.h"
#include "framework/widgets/Checkbox.h"

#include <string>

namespace Kova {

class Font;

class GlimoraCheckbox : public Checkbox {
public:
    enum class Style { TickBox = 0, Toggle = 1 };

    Font* mLabelFont = nullptr;  // not owned
    std::string mLabel;
    int mClickSound = -1;
    bool mStaysChecked = false;  // a click on a checked box does not uncheck it
    int mLabelOffsetX = 0;
    int mLabelOffsetY = 0;
    Style mStyle = Style::TickBox;
    Rect mUncheckedHoverRect;  // width 0: none
    Rect mCheckedHoverRect;
    double mOverAlpha = 0.0;
    double mFadeOutStep = 0.08;
    double mFadeInStep = 0.2;
    float mLabelOpacity = 1.0f;

    GlimoraCheckbox(Image* image, int id, CheckboxListener* listener, Style style);

    // The label's colour scheme for the box's state.
    int GetLabelScheme() const;

    void Update() override;
    void Draw(Graphics& g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
};

} // namespace Kova
