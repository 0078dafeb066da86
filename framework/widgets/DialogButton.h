#pragma once

#include "framework/widgets/ButtonWidget.h"

namespace Kova {

// A button drawn from one component image stretched as a nine-part box: the
// whole image, or one state cell of it when the normal rectangle is set.
class DialogButton : public ButtonWidget {
public:
    Image* mComponentImage = nullptr;  // not owned
    int mPressedOffsetX = 1;  // the context moves by this while pressed
    int mPressedOffsetY = 1;
    int mLabelOffsetX = 0;
    int mLabelOffsetY = 0;

    DialogButton(Image* componentImage, int id, ButtonListener* listener);

    void Draw(Graphics& g) override;

private:
    void DrawCells(Graphics& g, bool pressed);
};

} // namespace Kova
