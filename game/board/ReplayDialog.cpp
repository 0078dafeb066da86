#include "game/board/ReplayDialog.h"

#include "framework/widgets/WidgetManager.h"

namespace Kova {

void ReplayDialog::StartSlideOut(int direction, int endY)
{
    mSlideDirection = direction;
    mSlideEndY = endY;
    if (mWidgetManager != nullptr)
        mWidgetManager->RemoveChild(this);
}

} // namespace Kova
