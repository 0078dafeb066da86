// The board's answers to the rules' labels: the speed-up button and the system fonts.

#include "game/board/LogicBoardLink.h"

#include "framework/fonts/SysFont.h"

namespace Kova {

bool BoardLink::IsFastForwardHeld()
{
    return mBoard.IsFastForwardHeld();
}

Font* BoardLink::GetSystemFont(int pointSize)
{
    std::unique_ptr<Font>& font = mSystemFonts[pointSize];
    if (!font)
        font = SysFont::SysFontStyled("Arial", pointSize, false, false, false);
    return font.get();
}

} // namespace Kova
