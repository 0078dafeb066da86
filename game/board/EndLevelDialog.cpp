#include "game/board/EndLevelDialog.h"

#include "framework/widgets/WidgetManager.h"

namespace Kova {

void EndLevelDialog::StartSlideOut(bool /*deleteWhenOut*/)
{
    mMouseVisible = false;
    if (mWidgetManager != nullptr)
        mWidgetManager->RemoveChild(this);
}

} // namespace Kova
