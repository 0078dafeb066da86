#include "game/screens/ScreenShells.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"

namespace Kova {

void DrawScreenShell(Graphics& g, int width, int height, const std::string& name)
{
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, width, height);
    if (Image* background = Res::IMAGE_MM_BACKGROUND)
        g.DrawImageStretched(background, 0, 0, width, height);
    if (Font* font = Res::FONT_OVERLOAD16OUTLINE) {
        g.SetFont(font);
        g.SetColor(Color(255, 255, 255));
        g.DrawString(name, (width - g.StringWidth(name)) / 2, height / 2);
    }
    DrawScreenFrame(g);
}

} // namespace Kova
