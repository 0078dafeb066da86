#pragma once

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/widgets/Widget.h"

namespace Kova {

class CheckboxListener;
class Image;

// A box that flips on each press: two images, two cells of the unchecked
// image, or a drawn box with a cross.
class Checkbox : public Widget {
public:
    CheckboxListener* mListener = nullptr;
    int mId = 0;
    bool mChecked = false;
    Image* mUncheckedImage = nullptr;  // not owned
    Image* mCheckedImage = nullptr;    // not owned
    // A non-zero width of the checked rectangle makes both states cells of the unchecked image.
    Rect mCheckedRect;
    Rect mUncheckedRect;
    Color mOutlineColor = Color::White;
    Color mFillColor{80, 80, 80};
    Color mMarkColor{255, 255, 0};

    Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener);

    // With `tell`, the listener hears of it even when nothing changed.
    virtual void SetChecked(bool checked, bool tell = true);
    virtual bool IsChecked() const;

    void Draw(Graphics& g) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
};

} // namespace Kova
