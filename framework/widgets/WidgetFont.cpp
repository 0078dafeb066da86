#include "framework/widgets/WidgetFont.h"

#include "framework/fonts/FontHost.h"
#include "framework/fonts/SysFont.h"

namespace Kova {

std::unique_ptr<Font> MakeDefaultWidgetFont(int pointSize, int charSet)
{
    return std::make_unique<SysFont>(GetFontHost(), "Arial Unicode MS", pointSize, charSet);
}

} // namespace Kova
