#include "game/controls/ButtonFontColors.h"

#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "game/content/ResourceIds.h"

#include <cassert>
#include <cstdint>
#include <mutex>

namespace Kova {

namespace {

// Shadow, face and glow of each scheme; 204 is 0.8 of 255.
constexpr std::uint8_t SchemeTable[LabelSchemeCount][3][4] = {
    {{0, 38, 76, 204}, {231, 255, 243, 255}, {25, 178, 76, 255}},
    {{0, 51, 102, 204}, {255, 255, 0, 255}, {51, 216, 102, 255}},
    {{0, 63, 127, 204}, {255, 255, 0, 255}, {76, 255, 127, 255}},
    {{0, 0, 86, 204}, {223, 160, 255, 255}, {153, 102, 255, 255}},
    {{0, 0, 127, 204}, {239, 176, 255, 255}, {191, 153, 255, 255}},
    {{0, 0, 196, 204}, {255, 208, 255, 255}, {229, 204, 255, 255}},
    {{86, 7, 0, 204}, {255, 186, 2, 255}, {252, 94, 0, 255}},
    {{76, 0, 12, 204}, {250, 200, 65, 255}, {255, 175, 0, 255}},
    {{196, 20, 0, 204}, {246, 253, 66, 255}, {244, 178, 20, 255}},
    {{130, 28, 1, 255}, {255, 243, 163, 255}, {255, 204, 0, 255}},
    {{179, 39, 2, 255}, {255, 250, 218, 255}, {255, 228, 0, 255}},
    {{229, 94, 4, 255}, {255, 255, 255, 255}, {255, 254, 172, 255}},
    {{15, 94, 20, 204}, {211, 246, 92, 255}, {10, 221, 40, 255}},
    {{15, 94, 20, 204}, {211, 246, 92, 255}, {10, 221, 40, 255}},
    {{81, 12, 114, 204}, {243, 177, 253, 255}, {221, 84, 255, 255}},
    {{84, 15, 81, 204}, {245, 179, 255, 255}, {209, 81, 234, 255}},
    {{91, 30, 84, 255}, {251, 84, 234, 255}, {204, 43, 183, 255}},
    {{96, 2, 86, 255}, {254, 148, 231, 255}, {224, 140, 239, 255}},
    {{229, 51, 204, 255}, {253, 182, 247, 255}, {255, 153, 255, 255}},
    {{19, 51, 216, 255}, {101, 243, 248, 255}, {76, 196, 247, 255}},
    {{26, 59, 214, 255}, {255, 255, 255, 255}, {210, 247, 255, 255}},
    {{10, 93, 204, 255}, {194, 246, 255, 255}, {127, 250, 255, 255}},
    {{0, 106, 41, 255}, {255, 253, 228, 255}, {246, 255, 0, 255}},
};

// The glow's strength at full opacity.
constexpr int GlowAlpha = 90;

} // namespace

Color ButtonSchemeColor(int scheme, int layer)
{
    assert(scheme >= 0 && scheme < LabelSchemeCount && layer >= 0 && layer < 3);
    const std::uint8_t* c = SchemeTable[scheme][layer];
    return Color(c[0], c[1], c[2], c[3]);
}

void ApplyButtonFontColors(FontData& font, int scheme, float opacity)
{
    if (scheme < 0 || scheme >= LabelSchemeCount)
        return;
    const std::lock_guard<std::recursive_mutex> lock(font.mutex);
    int layer = 0;
    for (FontLayer& fontLayer : font.layers) {
        if (layer == 3)
            break;
        const Color color = ButtonSchemeColor(scheme, layer);
        if (layer < 2) {
            fontLayer.colorMult = color;
            if (opacity != 1.0f)
                fontLayer.colorMult.alpha = static_cast<int>(static_cast<float>(color.alpha) * opacity);
        } else {
            // The glow comes through the add; its multiply keeps its colour but no alpha.
            fontLayer.colorMult.alpha = 0;
            const int alpha = opacity == 1.0f ? GlowAlpha : static_cast<int>(GlowAlpha * opacity);
            fontLayer.colorAdd = Color(color.red, color.green, color.blue, alpha);
        }
        ++layer;
    }
}

void SetButtonFontColors(int scheme, float opacity)
{
    if (scheme == NoLabelScheme)
        return;
    // A system font stands in where the image font did not load: nothing to recolour.
    auto* font = dynamic_cast<ImageFont*>(Res::FONT_BUTTON);
    if (font != nullptr && font->GetFontData() != nullptr)
        ApplyButtonFontColors(*font->GetFontData(), scheme, opacity);
}

} // namespace Kova
