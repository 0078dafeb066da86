#include "game/board/EndLevelDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"

namespace Kova {

void EndLevelDialog::StartSlideOut(bool /*deleteWhenOut*/)
{
    mMouseVisible = false;
    mBoard.mMatch.dialogs.endLevelShown = false;
    if (mWidgetManager != nullptr)
        mWidgetManager->RemoveChild(this);
}

} // namespace Kova
