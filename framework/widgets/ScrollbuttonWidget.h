#pragma once

#include "framework/widgets/ButtonWidget.h"

namespace Kova {

// The arrow button at each end of a scroll bar: a bevelled box with a small
// triangle, drawn in fixed colours.
class ScrollbuttonWidget : public ButtonWidget {
public:
    // Where the arrow points; ByIdDirection: id 0 points up (left), others down (right).
    enum ArrowDirection : int { ByIdDirection = 0, UpDirection = 1, DownDirection = 2, LeftDirection = 3, RightDirection = 4 };

    bool mHorizontal = false;
    int mArrowDirection = ByIdDirection;

    ScrollbuttonWidget(int id, ButtonListener* listener);

    void Draw(Graphics& g) override;
};

} // namespace Kova
