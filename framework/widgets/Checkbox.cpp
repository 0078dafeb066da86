#include "framework/widgets/Checkbox.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetListeners.h"

namespace Kova {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mUncheckedImage(uncheckedImage), mCheckedImage(checkedImage)
{
    mWantsHandCursor = true;
}

// Marked before the listener hears of it: the listener may delete the box.
void Checkbox::SetChecked(bool checked, bool tell)
{
    mChecked = checked;
    MarkDirty();
    if (tell && mListener)
        mListener->CheckboxToggled(mId, mChecked);
}

bool Checkbox::IsChecked() const { return mChecked; }

void Checkbox::Draw(Graphics& g)
{
    const bool cells = mCheckedRect.width != 0;
    if (!cells && mUncheckedImage && mCheckedImage) {
        g.DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
    } else if (cells && mUncheckedImage) {
        g.DrawImageSrc(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
    } else if (!mUncheckedImage && !mCheckedImage) {
        g.SetColor(mOutlineColor);
        g.FillRect(0, 0, mWidth, mHeight);
        g.SetColor(mFillColor);
        g.FillRect(1, 1, mWidth - 2, mHeight - 2);
        if (mChecked) {
            g.SetColor(mMarkColor);
            g.DrawLine(1, 1, mWidth - 2, mHeight - 2);
            g.DrawLine(mWidth - 1, 1, 1, mHeight - 2);
        }
    }
    // One image without cells: nothing to show.
}

void Checkbox::MouseButtonDown(int, int, int, int)
{
    mChecked = !mChecked;
    MarkDirty();
    if (mListener)
        mListener->CheckboxToggled(mId, mChecked);
}

} // namespace Kova
